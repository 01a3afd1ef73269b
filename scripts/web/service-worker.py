#!/usr/bin/env python3
"""Writes the page's service worker from its template (web/service-worker.js).

The worker keeps every file of the page; its version is a digest of those files'
names and contents, so any change to any of them makes a new version (and a new
cache). The music (cubetumble-music.data) is kept once fetched, not up front.

Usage: service-worker.py TEMPLATE PAGE_FOLDER"""

import hashlib
import json
import os
import sys

WORKER = "service-worker.js"
LATER = ["cubetumble-music.data"]


def page_files(folder):
    names = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not name.endswith(".gz") and name != WORKER:
            names.append(name)
    return names


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    template_path, folder = sys.argv[1], sys.argv[2]
    names = page_files(folder)
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(folder, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(template_path, encoding="utf-8") as f:
        text = f.read()
    text = (text.replace("@VERSION@", digest.hexdigest()[:16])
            .replace("@FILES@", json.dumps([n for n in names if n not in LATER]))
            .replace("@LATER@", json.dumps([n for n in names if n in LATER])))
    out = os.path.join(folder, WORKER)
    # Rewritten only when it changed, so its gzip copy is not remade for nothing.
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
