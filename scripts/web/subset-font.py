#!/usr/bin/env python3
"""Cuts the game's font down to the characters its six text files use (plus
printable ASCII, for the numbers and names the game writes itself), so the page
downloads tens of kilobytes instead of the whole CJK collection.

Usage: subset-font.py [--keys-in SOURCE]... FONT.ttc OUT TEXT_FILE...
With --keys-in, the cut holds only the characters of the texts whose keys the
sources name (the menu's first screen: MenuLayer.cpp), for the page to fetch first;
the rest of a language's characters come in the language's full cut later.
The output is the first face of the collection as WOFF2 (its outlines the same,
packed a fifth smaller than gzip packs the TrueType file; every browser the page
is for reads it), cut by Debian's pyftsubset (fonttools, with python3-brotli)."""

import html
import os
import re
import shutil
import subprocess
import sys
import tempfile


def keys_named(sources):
    """The text keys a source names: its string literals ending in _str."""
    keys = set()
    for path in sources:
        with open(path, encoding="utf-8") as f:
            keys.update(re.findall(r'"(\w+_str)"', f.read()))
    if sources and not keys:
        sys.exit(f"subset-font: no text keys in {', '.join(sources)}")
    return keys


def characters(paths, keys=None):
    # The full cut also holds printable ASCII, for the numbers and names the game writes itself.
    chars = {chr(c) for c in range(0x20, 0x7F)} if keys is None else {" "}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for key, value in re.findall(r"<key>(.*?)</key>\s*<string>(.*?)</string>", text, re.S):
            # The page's own lines (page_*) are shown in the browser's fonts, not this one.
            if not key.startswith("page_") and (keys is None or key in keys):
                # (A backslash in a text is the game's line break.)
                chars.update(html.unescape(value).replace("\\", "\n"))
    return "".join(sorted(c for c in chars if c not in "\n\r\t"))


def main(argv):
    sources = []
    argv = argv[1:]
    while len(argv) >= 2 and argv[0] == "--keys-in":
        sources.append(argv[1])
        argv = argv[2:]
    if len(argv) < 3:
        sys.exit(__doc__)
    font_path, out_path, texts = argv[0], argv[1], argv[2:]
    tool = shutil.which("pyftsubset", path="/usr/bin") or shutil.which("pyftsubset")
    if not tool:
        sys.exit("subset-font: pyftsubset not found (Debian package fonttools)")
    chars = characters(texts, keys_named(sources) if sources else None)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write(chars)
        text_file = f.name
    try:
        subprocess.run([tool, font_path, "--font-number=0", f"--text-file={text_file}",
                        f"--output-file={out_path}", "--no-hinting", "--layout-features=*",
                        # The game writes across only: no vertical metrics.
                        "--notdef-outline", "--drop-tables+=vhea,vmtx", "--flavor=woff2"],
                       check=True)
    finally:
        os.unlink(text_file)
    print(f"subset-font: {len(chars)} characters, {os.path.getsize(out_path)} bytes -> {out_path}")


if __name__ == "__main__":
    main(sys.argv)
