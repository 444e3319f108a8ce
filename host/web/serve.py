"""Serves the web site as a host should: keep-alive, the game's types, the site's Brotli and
gzip copies to browsers that take them, and every answer revalidated by the browser (Cache-Control:
no-cache), so a new build is never mixed with pieces of an old one from the browser's cache.
`make serve` runs it; the browser test and bench serve through its Handler.

With --https-port it also speaks HTTPS, with a certificate made for this machine
(certificate.py), so a phone on the same network has a secure origin: service worker, storage
and install.

usage: serve.py [--port PORT] [--bind ADDRESS] [--https-port PORT --tls DIR] SITE"""
import argparse
import email.utils
import functools
import http
import http.server
import os
import ssl
import sys
import threading

import certificate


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
                             ".webmanifest": "application/manifest+json",
                             ".crt": "application/x-x509-ca-cert"})

    def translate_path(self, path):
        authority = getattr(self.server, "authority", None)
        if authority and path.split("?")[0] == "/" + certificate.AUTHORITY:
            return authority
        return super().translate_path(path)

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


def serve_in_background(server):
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return thread


def secure(server, certificate, key):
    """The server's socket speaks TLS with that certificate."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="")
    parser.add_argument("--https-port", type=int, default=0,
                        help="also HTTPS on this port (0: none)")
    parser.add_argument("--tls", help="the folder of the certificates HTTPS is offered with")
    parser.add_argument("site")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.site)
    servers = [http.server.ThreadingHTTPServer((args.bind, args.port), handler)]
    print("serving %s on http://ADDRESS:%d/" % (args.site, args.port), flush=True)
    if args.https_port:
        if not args.tls:
            parser.error("--https-port needs --tls")
        server_certificate, key = certificate.ensure(args.tls)
        servers.append(secure(http.server.ThreadingHTTPServer((args.bind, args.https_port),
                                                              handler), server_certificate, key))
        # The authority a phone is to trust, to be fetched over the plain address.
        for server in servers:
            server.authority = os.path.join(args.tls, certificate.AUTHORITY)
        print("and on https://ADDRESS:%d/ (trust http://ADDRESS:%d/%s on the phone first)"
              % (args.https_port, args.port, certificate.AUTHORITY), flush=True)
    print("Ctrl+C stops", flush=True)
    threads = [serve_in_background(server) for server in servers]
    try:
        for thread in threads:
            thread.join()
    except KeyboardInterrupt:
        pass
    for server in servers:
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
