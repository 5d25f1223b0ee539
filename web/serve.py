#!/usr/bin/env python3
"""Serves the browser build (build/web) on 127.0.0.1, as any static host would.

The page needs no special headers (no threads, so no cross-origin isolation): only the right types,
above all application/wasm, which lets the browser compile the code while it downloads. Files are
sent gzip-compressed to browsers that accept it, as static hosts do, and revalidated on each load
(Last-Modified), so a rebuilt page is picked up and an unchanged one comes from the cache.

    python3 web/serve.py [--port PORT] [FOLDER]
"""
import argparse
import functools
import gzip
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html; charset=utf-8",
    ".css": "text/css",
    ".png": "image/png",
}
COMPRESSED = {".wasm", ".js", ".data", ".html", ".css"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    _gzipped = {}  # path -> (mtime, bytes)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        ext = os.path.splitext(path)[1]
        if ext not in COMPRESSED or "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        stat = os.stat(path)
        if self.headers.get("If-Modified-Since") == self.date_time_string(int(stat.st_mtime)):
            self.send_response(304)
            self.end_headers()
            return
        cached = self._gzipped.get(path)
        if not cached or cached[0] != stat.st_mtime:
            with open(path, "rb") as f:
                cached = (stat.st_mtime, gzip.compress(f.read(), 6))
            self._gzipped[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):  # quiet: the tests read this program's first line
        pass


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build", "web"))
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"serve.py: no index.html in {folder} (build it with bash scripts/web.sh)")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), functools.partial(Handler, directory=folder))
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
