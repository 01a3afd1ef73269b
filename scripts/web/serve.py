#!/usr/bin/env python3
"""Serves the built page on localhost and prints its address.

Files with a .gz beside them go out gzip-compressed to browsers that accept it
(the page's weight on the wire); WebAssembly with its own type, so browsers
compile it while it downloads. Only the page folder is served, on 127.0.0.1
unless --host says otherwise.

Usage: serve.py [--port N] [--host ADDRESS] [--under PATH] [--also PATH=FOLDER]...
                [--quiet] [PAGE_FOLDER]
--port 0 picks a free port. --under /games/cubetumble/ serves the page from that
sub-path of the host, as a static host would (nothing is found outside it).
--also /beta/cubetumble/=OTHER_FOLDER serves a second copy from another sub-path
of the same host (repeatable). The address line is the first line printed:
    cubetumble: serving http://127.0.0.1:8080/"""

import argparse
import functools
import http.server
import os
import sys

TYPES = {
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".data": "application/octet-stream",
}


def sub_path(text):
    return "/" + text.strip("/") + "/" if text.strip("/") else "/"


class PageHandler(http.server.SimpleHTTPRequestHandler):
    quiet = False
    under = "/"
    # Sub-path -> folder, the longest sub-path first.
    mounts = []

    def mount(self, path):
        for under, folder in self.mounts:
            if path.startswith(under):
                return under, folder
        return None, None

    def translate_path(self, path):
        under, folder = self.mount(path)
        self.directory = folder or self.directory
        return super().translate_path("/" + path[len(under or "/"):])

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def send_head(self):
        if self.mount(self.path)[0] is None:
            self.send_error(404, "Not under " + self.under)
            return None
        path = self.translate_path(self.path)
        accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if os.path.isdir(path):
            return super().send_head()
        compressed = path + ".gz"
        if not (accepts_gzip and os.path.isfile(compressed) and os.path.isfile(path)):
            return super().send_head()
        try:
            f = open(compressed, "rb")
        except OSError:
            return super().send_head()
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(size))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def end_headers(self):
        # The page is rebuilt in place: always ask whether it changed.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serve the Cubetumble page.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--under", default="/", help="the sub-path the page is served from")
    parser.add_argument("--also", action="append", default=[], metavar="PATH=FOLDER",
                        help="another copy of the page, served from another sub-path")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("folder", nargs="?", default="build/web/page")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve: no page in {args.folder}; build it with scripts/web/build.sh")
    PageHandler.quiet = args.quiet
    PageHandler.under = sub_path(args.under)
    mounts = [(PageHandler.under, os.path.abspath(args.folder))]
    for copy in args.also:
        under, equals, folder = copy.partition("=")
        if not equals or not os.path.isfile(os.path.join(folder, "index.html")):
            sys.exit(f"serve: --also wants SUB_PATH=FOLDER with a page in FOLDER, not {copy}")
        mounts.append((sub_path(under), os.path.abspath(folder)))
    PageHandler.mounts = sorted(mounts, key=lambda mount: -len(mount[0]))
    handler = functools.partial(PageHandler, directory=args.folder)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    host, port = server.server_address[:2]
    print(f"cubetumble: serving http://{host}:{port}{PageHandler.under}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
