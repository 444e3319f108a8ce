"""host/web/serve.py on a small site: a file's Brotli copy goes to a browser that takes Brotli,
else its gzip copy to one that takes gzip, and only then; a copy older than its file is not
sent; an unchanged file answers 304. Over HTTPS with the certificate made for this machine, a
client that trusts the machine's authority (as a phone would) gets the same answers; the
certificate is made again only when the machine's names change, its authority never."""
import gzip
import os
import ssl
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host",
                                "web"))
import certificate  # noqa: E402
import serve  # noqa: E402

SCRIPT = b"console.log('corvana');\n" * 200
# Not real Brotli (the test needs no encoder): the server sends the copy's bytes as they are.
BROTLI_COPY = b"brotli copy of the script"


class Quiet(serve.Handler):
    def log_message(self, *args):
        pass


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.site = tempfile.TemporaryDirectory()
        self.script = os.path.join(self.site.name, "game.js")
        with open(self.script, "wb") as f:
            f.write(SCRIPT)
        with open(self.script + ".gz", "wb") as f:
            f.write(gzip.compress(SCRIPT))
        with open(self.script + ".br", "wb") as f:
            f.write(BROTLI_COPY)
        past = time.time() - 60
        os.utime(self.script, (past, past))
        handler = lambda *args: Quiet(*args, directory=self.site.name)  # noqa: E731
        self.server = serve.http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/game.js" % self.server.server_address[1]

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.site.cleanup()

    def get(self, headers):
        request = urllib.request.Request(self.url, headers=headers)
        try:
            with urllib.request.urlopen(request) as answer:
                return answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, b""

    def test_the_best_copy_the_browser_takes(self):
        for accept, coding in [("gzip, deflate, br", "br"), ("br;q=1.0, gzip; q=0.5", "br"),
                               ("gzip, br;q=0", "gzip"), ("gzip;q=0", None), ("gzip; q=0.0", None),
                               ("br", "br"), ("deflate", None), ("gzip;q=x", None), (None, None)]:
            with self.subTest(accept=accept):
                status, headers, body = self.get({"Accept-Encoding": accept} if accept else {})
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], "text/javascript")
                self.assertEqual(headers["Cache-Control"], "no-cache")
                self.assertEqual(headers["Vary"], "Accept-Encoding")
                self.assertEqual(headers["Content-Encoding"], coding)
                expected = {"br": BROTLI_COPY, "gzip": SCRIPT, None: SCRIPT}[coding]
                self.assertEqual(gzip.decompress(body) if coding == "gzip" else body, expected)

    def test_a_copy_older_than_its_file_is_not_sent(self):
        os.utime(self.script, None)
        past = time.time() - 120
        os.utime(self.script + ".gz", (past, past))
        os.utime(self.script + ".br", (past, past))
        _, headers, body = self.get({"Accept-Encoding": "gzip, br"})
        self.assertIsNone(headers["Content-Encoding"])
        self.assertEqual(body, SCRIPT)

    def test_an_unchanged_file_answers_not_modified(self):
        _, headers, _ = self.get({"Accept-Encoding": "gzip"})
        status, _, body = self.get({"Accept-Encoding": "gzip",
                                    "If-Modified-Since": headers["Last-Modified"]})
        self.assertEqual((status, body), (304, b""))
        status, _, _ = self.get({"Accept-Encoding": "gzip",
                                 "If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT"})
        self.assertEqual(status, 200)


class HttpsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.site = os.path.join(self.folder.name, "site")
        os.makedirs(self.site)
        with open(os.path.join(self.site, "game.js"), "wb") as f:
            f.write(SCRIPT)
        self.tls = os.path.join(self.folder.name, "tls")

    def tearDown(self):
        self.folder.cleanup()

    def serve(self, names):
        made = certificate.ensure(self.tls, names)
        handler = lambda *args: Quiet(*args, directory=self.site)  # noqa: E731
        server = serve.secure(serve.http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler),
                              *made)
        serve.serve_in_background(server)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server.server_address[1]

    def get(self, host, port):
        trusting = ssl.create_default_context(cafile=os.path.join(self.tls, certificate.AUTHORITY))
        with urllib.request.urlopen("https://%s:%d/game.js" % (host, port),
                                    context=trusting) as answer:
            return answer.status, answer.read()

    def read(self, name):
        with open(os.path.join(self.tls, name), "rb") as f:
            return f.read()

    def test_a_client_trusting_the_authority_gets_the_site(self):
        port = self.serve(["DNS:localhost", "IP:127.0.0.1"])
        for host in ("127.0.0.1", "localhost"):
            with self.subTest(host=host):
                self.assertEqual(self.get(host, port), (200, SCRIPT))

    def test_a_name_the_certificate_lacks_is_refused(self):
        port = self.serve(["DNS:localhost"])
        with self.assertRaises(urllib.error.URLError):
            self.get("127.0.0.1", port)

    def test_the_certificate_is_made_again_only_for_new_names(self):
        certificate.ensure(self.tls, ["DNS:localhost"])
        authority, server = self.read(certificate.AUTHORITY), self.read(certificate.SERVER)
        certificate.ensure(self.tls, ["DNS:localhost"])
        self.assertEqual(self.read(certificate.SERVER), server)
        certificate.ensure(self.tls, ["DNS:localhost", "IP:127.0.0.1"])
        self.assertNotEqual(self.read(certificate.SERVER), server)
        self.assertEqual(self.read(certificate.AUTHORITY), authority)


if __name__ == "__main__":
    unittest.main()
