#!/usr/bin/env python3
"""Packs a folder into one file the page fetches and writes into the game's files
(engine/backend/web/web_page.js, writePackage): a little-endian 32-bit length,
that many bytes of JSON listing [path, start, size] for every file (paths
relative to the folder, sorted), then the files' bytes.

Usage: pack-files.py FOLDER OUT
OUT is left alone when it would not change."""

import json
import os
import struct
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, out = sys.argv[1], sys.argv[2]
    paths = sorted(os.path.relpath(os.path.join(top, name), folder)
                   for top, _, names in os.walk(folder) for name in names)
    index, blobs, start = [], [], 0
    for path in paths:
        with open(os.path.join(folder, path), "rb") as f:
            data = f.read()
        index.append([path, start, len(data)])
        blobs.append(data)
        start += len(data)
    listing = json.dumps(index, separators=(",", ":")).encode()
    packed = struct.pack("<I", len(listing)) + listing + b"".join(blobs)
    try:
        with open(out, "rb") as f:
            if f.read() == packed:
                return
    except OSError:
        pass
    with open(out + ".new", "wb") as f:
        f.write(packed)
    os.replace(out + ".new", out)


if __name__ == "__main__":
    main()
