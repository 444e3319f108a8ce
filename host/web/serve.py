"""Serves the web site as a host should: keep-alive, the game's types, and every answer
revalidated by the browser (Cache-Control: no-cache), so a new build is never mixed with
pieces of an old one from the browser's cache. `make serve` runs it; the browser test and
bench serve through its Handler.

usage: serve.py [--port PORT] [--bind ADDRESS] SITE"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # Keep-alive: the page's requests share connections.
    protocol_version = "HTTP/1.1"
    # Headers and body go out as separate writes: Nagle would hold the body back for the
    # first one's delayed acknowledgement (40 ms on a kept-alive connection).
    disable_nagle_algorithm = True
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="")
    parser.add_argument("site")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.site)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        print("serving %s on port %d (Ctrl+C stops)" % (args.site, args.port), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
