"""Serves the web site as a host should: keep-alive, the game's types, the site's Brotli and
gzip copies to browsers that take them, and every answer revalidated by the browser (Cache-Control:
no-cache), so a new build is never mixed with pieces of an old one from the browser's cache.
`make serve` runs it; the browser test and bench serve through its Handler.

usage: serve.py [--port PORT] [--bind ADDRESS] SITE"""
import argparse
import email.utils
import functools
import http
import http.server
import os
import sys


# The copies assemble_site.py lays beside the files, best first.
CODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    # Keep-alive: the page's requests share connections.
    protocol_version = "HTTP/1.1"
    # Headers and body go out as separate writes: Nagle would hold the body back for the
    # first one's delayed acknowledgement (40 ms on a kept-alive connection).
    disable_nagle_algorithm = True
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})

    def send_head(self):
        path = self.translate_path(self.path)
        copy = self.compressed_copy(path)
        if not copy:
            return super().send_head()
        coding, packed = copy
        modified = os.path.getmtime(path)
        if self.unchanged_since(modified):
            self.send_response(http.HTTPStatus.NOT_MODIFIED)
            self.end_headers()
            return None
        body = open(packed, "rb")  # pylint: disable=consider-using-with
        self.send_response(http.HTTPStatus.OK)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(modified))
        self.end_headers()
        return body

    def compressed_copy(self, path):
        """(coding, copy's path) of the best copy the browser takes, or None. A copy older
        than its file is left over from an earlier build."""
        if not os.path.isfile(path):
            return None
        taken = self.taken_codings()
        for coding, suffix in CODINGS:
            packed = path + suffix
            if coding in taken and os.path.isfile(packed) and \
                    os.path.getmtime(packed) >= os.path.getmtime(path):
                return coding, packed
        return None

    def taken_codings(self):
        taken = set()
        for coding in self.headers.get("Accept-Encoding", "").split(","):
            name, *parameters = [part.strip() for part in coding.split(";")]
            quality = next((p[2:] for p in parameters if p.startswith("q=")), "1")
            try:
                if float(quality) > 0:
                    taken.add(name)
            except ValueError:
                pass
        return taken

    def unchanged_since(self, modified):
        since = self.headers.get("If-Modified-Since")
        if not since:
            return False
        try:
            return email.utils.parsedate_to_datetime(since).timestamp() >= int(modified)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        # The same address answers gzip or not, by what the browser takes.
        self.send_header("Vary", "Accept-Encoding")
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
