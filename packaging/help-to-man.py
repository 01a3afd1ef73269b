#!/usr/bin/env python3
"""Turns the game's --help output into the OPTIONS of its man page.

Runs EXECUTABLE --help, puts its options into TEMPLATE (roff with the MARKER
line below) and writes the page to OUTPUT, gzipped when OUTPUT ends in .gz
(with no time stamp, so the same help gives the same bytes).

The --help it expects:
  Usage: NAME [options]               first line
  Lines saying what the program is.   anything up to the first option, then
                                      one entry per option (blank lines skipped):
    --name VALUE        help text     two spaces, the option and its value name,
                        more help     two or more spaces, the help; continuation
    --long-option VALUE               lines are indented deeper and start with no
                        help          dash; an option too long for its column has
                                      its help on the lines below. Several
                                      names ("-h, --help") may share an entry.
Lines that fit none of these are an error, so a change of layout is noticed.
"""

import gzip
import re
import subprocess
import sys

OPTION = re.compile(r"^  (-\S.*?)(?:\s{2,}(\S.*))?$")
CONTINUATION = re.compile(r"^\s{3,}(\S.*)$")
# The template's line that the options replace: a roff comment, so the page reads without them.
MARKER = '.\\" options from --help\n'


def roff_text(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def roff_term(term):
    # Option names ("-h, --help") in bold, value names in italics.
    words = []
    for word in term.split(" "):
        face = "B" if word.startswith("-") else "I"
        words.append(f"\\f{face}{roff_text(word)}\\fR")
    return " ".join(words)


def parse(help_text):
    lines = help_text.rstrip("\n").split("\n")
    if len(lines) < 3 or not lines[0].startswith("Usage: "):
        raise ValueError("the help does not start with 'Usage: '")
    options = []
    for number, line in enumerate(lines[1:], start=2):
        option = OPTION.match(line)
        more = CONTINUATION.match(line)
        if not line.strip() or (not options and not option):
            continue  # the lines saying what the program is
        if option:
            options.append([option.group(1).strip(), option.group(2) or ""])
        elif more and options:
            options[-1][1] = (options[-1][1] + " " + more.group(1)).strip()
        else:
            raise ValueError(f"line {number} of the help is not an option: {line!r}")
    if not options:
        raise ValueError("the help lists no options")
    return options


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: help-to-man.py EXECUTABLE TEMPLATE OUTPUT")
    executable, template_path, output = sys.argv[1:]
    run = subprocess.run([executable, "--help"], capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit(f"help-to-man: {executable} --help failed ({run.returncode}): {run.stderr}")
    try:
        options = parse(run.stdout)
    except ValueError as error:
        sys.exit(f"help-to-man: {error}")
    entries = []
    for term, text in options:
        entries += [".TP", roff_term(term), roff_text(text)]
    with open(template_path, encoding="utf-8") as template:
        page = template.read()
    if MARKER not in page:
        sys.exit(f"help-to-man: the template has no {MARKER.strip()!r} line")
    data = page.replace(MARKER, "\n".join(entries) + "\n").encode("utf-8")
    if output.endswith(".gz"):
        data = gzip.compress(data, compresslevel=9, mtime=0)
    with open(output, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
