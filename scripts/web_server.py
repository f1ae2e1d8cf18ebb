"""Serves the dialog's web site: static folders under URL prefixes, with the
headers the page needs.

A pthread build needs SharedArrayBuffer, which the browser grants only to a
cross-origin isolated page: every response carries COOP and COEP. The policy
allows the page's own scripts and WebAssembly and nothing from elsewhere; a
violation is reported to /csp-report and written to standard error.

Run as a program: web_server.py [--port PORT] FOLDER serves FOLDER at /.
"""

import argparse
import http.server
import io
import json
import os
import posixpath
import sys
import urllib.parse

# The headers every file of the page is sent with: the page's own _headers
# file says them once, for static hosts and for this server. Here, policy
# violations are reported back, and a rebuilt site is seen on the next load.
HEADERS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "_headers")


def site_headers(path=HEADERS_FILE):
    headers = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("  ") and ":" in line:
                name, value = line.strip().split(":", 1)
                headers[name] = value.strip()
    return headers


HEADERS = site_headers()
HEADERS["Content-Security-Policy"] += "; report-uri /csp-report"
HEADERS["Cache-Control"] = "no-store"

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
    ".map": "application/json",
    "": "application/octet-stream",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Static files from `mounts` (URL prefix -> folder, longest prefix
    first). A GET of a path in `gets` is answered by its function, given the
    query's parameters, with bytes (or None: not found); a POST to a path in
    `posts` goes to its function with the body."""

    mounts = {}
    gets = {}
    posts = {}
    extensions_map = CONTENT_TYPES
    quiet = False

    def end_headers(self):
        for name, value in HEADERS.items():
            self.send_header(name, value)
        super().end_headers()

    def translate_path(self, path):
        path = urllib.parse.unquote(urllib.parse.urlsplit(path).path)
        for prefix in sorted(self.mounts, key=len, reverse=True):
            if path == prefix.rstrip("/") or path.startswith(prefix):
                rest = path[len(prefix) :] if path.startswith(prefix) else ""
                return self._inside(self.mounts[prefix], rest)
        return ""

    @staticmethod
    def _inside(folder, rest):
        # No part of the path may step out of the folder.
        parts = [p for p in posixpath.normpath("/" + rest).split("/") if p not in ("", ".", "..")]
        return os.path.join(folder, *parts) if parts else folder + os.sep

    def list_directory(self, path):
        self.send_error(404)
        return None

    def send_head(self):
        url = urllib.parse.urlsplit(self.path)
        route = self.gets.get(url.path)
        if route is None:
            return super().send_head()
        body = route(dict(urllib.parse.parse_qsl(url.query)))
        if body is None:
            self.send_error(404)
            return None
        self.send_response(200)
        self.send_header("Content-Type", CONTENT_TYPES[""])
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def do_POST(self):
        route = self.posts.get(urllib.parse.urlsplit(self.path).path)
        if route is None:
            self.send_error(404)
            return
        length = int(self.headers.get("Content-Length") or 0)
        route(self.rfile.read(length))
        self.send_response(204)
        self.end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def report_violation(body):
    try:
        report = json.loads(body).get("csp-report", {})
    except ValueError:
        report = {"unreadable": body[:200].decode("utf-8", "replace")}
    print(f"content security policy violation: {json.dumps(report)}", file=sys.stderr, flush=True)


def make_server(mounts, port=0, gets=None, posts=None, quiet=False):
    """A server on 127.0.0.1:`port` (0: a free one); its port is
    server.server_address[1]. `gets` and `posts` add routes; /csp-report is
    always a POST route."""
    routes = {"/csp-report": report_violation}
    routes.update(posts or {})
    handler = type(
        "Handler",
        (SiteHandler,),
        {
            "mounts": {prefix: os.path.abspath(folder) for prefix, folder in mounts.items()},
            "gets": dict(gets or {}),
            "posts": routes,
            "quiet": quiet,
        },
    )
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        print(f"no index.html in {args.folder}: build the site first", file=sys.stderr)
        return 1
    with make_server({"/": args.folder}, args.port) as server:
        print(f"serving {args.folder} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
