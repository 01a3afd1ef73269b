#!/usr/bin/env python3
"""Writes the page's index.html beside the built game, with the sizes of the files
it downloads written in (its progress bars count them).

Usage: write-page.py SOURCE_INDEX_HTML PAGE_FOLDER
The file is left alone when it would not change, so its compressed copy stays."""

import json
import os
import sys

MARK = "{/* the build writes the files' sizes here */}"
FILES = ["cubetumble.js", "cubetumble.wasm", "cubetumble.data", "cubetumble-rest.data"]


def main():
    source, page = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if MARK not in text:
        sys.exit(f"write-page: {source} has no place for the sizes")
    names = FILES + sorted(n for n in os.listdir(page) if (n.startswith("font-") and n.endswith(".woff2"))
                           or (n.startswith("qxgameinfo_") and n.endswith(".plist")))
    sizes = {name: os.path.getsize(os.path.join(page, name)) for name in names}
    text = text.replace(MARK, json.dumps(sizes, separators=(",", ":")))
    target = os.path.join(page, "index.html")
    try:
        with open(target, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(target + ".new", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(target + ".new", target)


if __name__ == "__main__":
    main()
