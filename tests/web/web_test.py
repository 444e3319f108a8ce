"""The web build in headless Chromium: the page from a local server on 127.0.0.1, a classic
level played with touch events to its result, the progress found again after a reload, the
main menu matching the desktop host's picture; a missing pack file and refused storage each
say so on the page.

usage: web_test.py SITE CHROMIUM CORVANA ASSETS CLASSES WORKDIR"""
import base64
import functools
import http.server
import json
import os
import shutil
import sys
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from chromium import Browser, ProtocolError  # noqa: E402
from classic_level import check_progress, play_classic_level  # noqa: E402
from corvana_client import CLASSIC_ROAD, Failure, Game, require, skip  # noqa: E402

DESIGN = (800, 480)
VIEWPORT = (800, 480)


class Site(http.server.ThreadingHTTPServer):
    """The site folder on 127.0.0.1; the names in `missing` answer 404."""

    def __init__(self, root):
        self.missing = set()
        handler = functools.partial(Handler, directory=root)
        super().__init__(("127.0.0.1", 0), handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.server_address[1]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def do_GET(self):
        if os.path.basename(self.path.split("?")[0]) in self.server.missing:
            self.send_error(404)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


class WebGame:
    """The page's window.corvana.command, with taps as real touch events on the canvas."""

    def __init__(self, page):
        self.page = page

    def send(self, command):
        line = self.page.evaluate("window.corvana.command(%s)" % json.dumps(command))
        if not line.startswith("ok"):
            raise Failure(command + " -> " + line)
        rest = line[2:].strip()
        return json.loads(rest) if rest else None

    def scene(self):
        return self.send("scene")

    def dump(self):
        return self.send("dump")

    def store(self, key):
        return self.send("store " + key)

    def main_layer(self):
        for child in self.dump()["children"]:
            return child
        return None

    def wait_for(self, screen, seconds=20):
        Game.wait_for(self, screen, seconds)

    def css_point(self, point):
        # The canvas fills the viewport; the game shows its design space whole, centred.
        scale = min(VIEWPORT[0] / DESIGN[0], VIEWPORT[1] / DESIGN[1])
        left = (VIEWPORT[0] - DESIGN[0] * scale) / 2
        top = (VIEWPORT[1] - DESIGN[1] * scale) / 2
        return left + point[0] * scale, top + (DESIGN[1] - point[1]) * scale

    def tap(self, point):
        x, y = self.css_point(point)
        self.page.call("Input.dispatchTouchEvent",
                       {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        self.send("frames 1")
        self.page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        self.send("frames 1")

    def screenshot_png(self):
        url = self.send("screenshot")
        return base64.b64decode(url.split(",", 1)[1])


def decode_png(data):
    """8-bit RGB or RGBA PNG -> (width, height, channels, rows of bytes)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    position, idat = 8, b""
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], "big")
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            channels = {2: 3, 6: 4}[body[9]]
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, channels, rows


def picture_difference(first, second):
    """(mean difference of the colour channels 0..255, share of pixels off by more than 48)."""
    w1, h1, c1, rows1 = decode_png(first)
    w2, h2, c2, rows2 = decode_png(second)
    if (w1, h1) != (w2, h2):
        raise Failure("pictures of %dx%d and %dx%d" % (w1, h1, w2, h2))
    total, off = 0, 0
    for row1, row2 in zip(rows1, rows2):
        for x in range(w1):
            diffs = [abs(row1[x * c1 + k] - row2[x * c2 + k]) for k in range(3)]
            total += sum(diffs)
            off += max(diffs) > 48
    return total / (w1 * h1 * 3), off / (w1 * h1)


# What the page says, while it is still loading too.
MESSAGE = "((document.getElementById('message') || {}).textContent || '')"
NOTICE = "((document.getElementById('notice') || {}).textContent || '')"


def open_game(page, url, seconds=60):
    page.call("Page.navigate", {"url": url})
    ready = page.wait_until("!!(window.corvana && window.corvana.ready)", seconds)
    if not ready:
        text = page.evaluate(MESSAGE)
        raise Failure("the game did not start; the page says: %r" % text)
    return WebGame(page)


def prepare(page):
    page.call("Emulation.setDeviceMetricsOverride", {"width": VIEWPORT[0], "height": VIEWPORT[1],
                                                     "deviceScaleFactor": 1, "mobile": True})
    page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})


def desktop_menu_picture(corvana, assets, work):
    game = Game(corvana, ["--headless", "--assets", assets, "--data", os.path.join(work, "data"),
                          "--lang", "en", "--seed", "11"])
    try:
        game.wait_for("MainScene")
        path = os.path.join(work, "menu-desktop.png")
        game.send("screenshot " + path)
    finally:
        game.close()
    with open(path, "rb") as f:
        return f.read()


def play_keep_and_compare(browser, site, corvana, assets, work):
    page = browser.new_page()
    prepare(page)
    url = site.url + "index.html?automation&lang=en&seed=11"
    game = open_game(page, url)
    failed = []

    game.wait_for("MainScene")
    web_menu = game.screenshot_png()
    with open(os.path.join(work, "menu-web.png"), "wb") as f:
        f.write(web_menu)
    mean, share = picture_difference(web_menu, desktop_menu_picture(corvana, assets, work))
    print("main menu, web against desktop: mean difference %.2f, %.2f%% of pixels off" %
          (mean, 100 * share))
    if mean > 4 or share > 0.03:
        failed.append("the web main menu differs from the desktop's")

    failed += play_classic_level(game)
    # The last flush's copy to IndexedDB runs in the background.
    if not page.wait_until("!Module.corvanaFiles.syncing", 20):
        failed.append("the progress was still being saved after 20 s")

    page.call("Page.reload", {})
    time.sleep(0.5)
    if not page.wait_until("!!(window.corvana && window.corvana.ready)", 60):
        raise Failure("the game did not start again after the reload")
    game = WebGame(page)
    game.wait_for("MainScene")
    print("after the reload:")
    failed += ["after the reload: " + what for what in check_progress(game)]
    return failed


def missing_pack_file(browser, site):
    site.missing = {"loading.png"}
    try:
        page = browser.new_page()
        # The earlier pages' copy of the file must not stand in for it.
        page.call("Network.enable")
        page.call("Network.setCacheDisabled", {"cacheDisabled": True})
        page.call("Page.navigate", {"url": site.url + "index.html?automation"})
        shown = page.wait_until(MESSAGE + " !== ''", 30)
        text = page.evaluate(MESSAGE)
    finally:
        site.missing = set()
    print("a missing pack file: %r" % text)
    return [] if shown and "loading.png" in text else ["a missing pack file left no message"]


# Storage refused as a private window refuses it: every IndexedDB open fails.
REFUSE_STORAGE = """
IDBFactory.prototype.open = function () {
  const request = { error: new DOMException("refused", "SecurityError") };
  setTimeout(() => request.onerror && request.onerror.call(request, { preventDefault() {} }));
  return request;
};"""


def refused_storage(browser, site):
    page = browser.new_page()
    page.call("Page.enable")
    page.call("Page.addScriptToEvaluateOnNewDocument", {"source": REFUSE_STORAGE})
    game = open_game(page, site.url + "index.html?automation&lang=en")
    game.wait_for("MainScene")
    text = page.evaluate(NOTICE)
    print("refused storage: %r" % text)
    return [] if "not be kept" in text else ["refused storage was not told"]


def main():
    site_dir, chromium, corvana, assets, classes, work = sys.argv[1:7]
    if not os.path.isfile(os.path.join(site_dir, "corvana.wasm")):
        skip("no web build in %s (make web)" % site_dir)
    if not shutil.which(chromium):
        skip("no Chromium (%s)" % chromium)
    require(classes, assets, CLASSIC_ROAD)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    site = Site(site_dir)
    browser = Browser(chromium)
    failed = []
    try:
        for case in (lambda: play_keep_and_compare(browser, site, corvana, assets, work),
                     lambda: missing_pack_file(browser, site),
                     lambda: refused_storage(browser, site)):
            try:
                failed += case()
            except (Failure, ProtocolError) as failure:
                failed.append(str(failure))
    finally:
        browser.close()
        site.shutdown()
    for what in failed:
        print("FAILED: " + what)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
