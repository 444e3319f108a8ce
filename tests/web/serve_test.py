"""host/web/serve.py on a small site: a file's gzip copy goes to a browser that takes gzip, and
only then; a copy older than its file is not sent; an unchanged file answers 304."""
import gzip
import os
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host",
                                "web"))
import serve  # noqa: E402

SCRIPT = b"console.log('corvana');\n" * 200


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

    def test_the_copy_goes_only_to_who_takes_gzip(self):
        for accept, compressed in [("gzip, deflate, br", True), ("br;q=1.0, gzip; q=0.5", True),
                                   ("gzip;q=0", False), ("gzip; q=0.0", False), ("br", False),
                                   ("gzip;q=x", False), (None, False)]:
            with self.subTest(accept=accept):
                status, headers, body = self.get({"Accept-Encoding": accept} if accept else {})
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], "text/javascript")
                self.assertEqual(headers["Cache-Control"], "no-cache")
                self.assertEqual(headers["Vary"], "Accept-Encoding")
                if compressed:
                    self.assertEqual(headers["Content-Encoding"], "gzip")
                    self.assertEqual(gzip.decompress(body), SCRIPT)
                else:
                    self.assertIsNone(headers["Content-Encoding"])
                    self.assertEqual(body, SCRIPT)

    def test_a_copy_older_than_its_file_is_not_sent(self):
        os.utime(self.script, None)
        past = time.time() - 120
        os.utime(self.script + ".gz", (past, past))
        _, headers, body = self.get({"Accept-Encoding": "gzip"})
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


if __name__ == "__main__":
    unittest.main()
