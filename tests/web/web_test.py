"""The web build in headless Chromium: the page from a local server on 127.0.0.1, a classic
level played with touch events to its result, the progress found again after a reload, the
main menu matching the desktop host's picture; back and Escape as the back key; the surface
following the window; a missing pack file and refused storage each say so on the page; the
site installable as a full-screen app with its icons.

usage: web_test.py SITE CHROMIUM CORVANA ASSETS CLASSES WORKDIR"""
import base64
import functools
import http.server
import json
import os
import re
import shutil
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "host", "web"))

from automation import png_rows  # noqa: E402
from chromium import Browser, ProtocolError  # noqa: E402
from classic_level import check_progress, play_classic_level  # noqa: E402
from corvana_client import (CLASSIC_ROAD, Failure, Game, centre, close_alerts,  # noqa: E402
                            differences_to_find, exit_status, level_one_tile,
                            open_classic_level_one, require, skip, walk)
import serve  # noqa: E402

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

    def handle_error(self, request, client_address):
        # A closed page drops the downloads it still had going; anything else is news.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class Handler(serve.Handler):
    """`make serve`'s answers, but quiet, and 404 for the names in the server's `missing`."""

    def do_GET(self):
        if os.path.basename(self.path.split("?")[0]) in self.server.missing:
            self.send_error(404)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


class WebGame(Game):
    """The page's window.corvana.command, with taps as real touch events on the canvas."""

    def __init__(self, page):  # pylint: disable=super-init-not-called
        self.page = page

    def send(self, command):
        line = self.page.evaluate("window.corvana.command(%s)" % json.dumps(command))
        if not line.startswith("ok"):
            raise Failure(command + " -> " + line)
        rest = line[2:].strip()
        return json.loads(rest) if rest else None

    def css_point(self, point):
        # The canvas fills the viewport; the game shows its design space whole, centred.
        scale = min(VIEWPORT[0] / DESIGN[0], VIEWPORT[1] / DESIGN[1])
        left = (VIEWPORT[0] - DESIGN[0] * scale) / 2
        top = (VIEWPORT[1] - DESIGN[1] * scale) / 2
        return left + point[0] * scale, top + (DESIGN[1] - point[1]) * scale

    def tap(self, point):
        self.fingers([point])

    def fingers(self, points):
        """Fingers down at once on design points, a frame, all up, a frame."""
        touches = [dict(zip(("x", "y"), self.css_point(p)), id=i + 1) for i, p in enumerate(points)]
        self.page.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": touches})
        self.send("frames 1")
        self.page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        self.send("frames 1")

    def click(self, point):
        """The mouse moved to a design point, its left button pressed there and released."""
        x, y = self.css_point(point)
        self.page.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.page.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                        "button": "left", "clickCount": 1})
            self.send("frames 1")

    def screenshot(self, path):
        url = self.send("screenshot")
        with open(path, "wb") as f:
            f.write(base64.b64decode(url.split(",", 1)[1]))
        return path


def picture_difference(first, second):
    """(mean difference of the colour channels 0..255, share of pixels off by more than 48)
    of two PNG files."""
    rows1, rows2 = png_rows(first), png_rows(second)
    size1, size2 = (len(rows1[0]), len(rows1)), (len(rows2[0]), len(rows2))
    if size1 != size2:
        raise Failure("pictures of %dx%d and %dx%d" % (size1 + size2))
    total, off = 0, 0
    for row1, row2 in zip(rows1, rows2):
        for pixel1, pixel2 in zip(row1, row2):
            diffs = [abs(a - b) for a, b in zip(pixel1, pixel2)]
            total += sum(diffs)
            off += max(diffs) > 48
    pixels = size1[0] * size1[1]
    return total / (pixels * 3), off / pixels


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
    return path


# The pack files fetched before the main menu was built, by name.
FETCHED_FOR_MENU = """(() => {
  const built = performance.getEntriesByName("corvana-menu")[0].startTime;
  return performance.getEntriesByType("resource")
    .filter((e) => e.name.includes("/pack/") && e.startTime < built)
    .map((e) => decodeURIComponent(e.name.split("/pack/").pop()));
})()"""
MENU_PHOTO = re.compile(r"^w\d+l\d+i\d+\.jpg$")

# The pack files requested, each with when it started, and when the game's main ran.
PACK_REQUESTS = """(() => ({
  main: performance.getEntriesByName("corvana-main")[0].startTime,
  requests: performance.getEntriesByType("resource")
    .filter((e) => e.name.includes("/pack/"))
    .map((e) => [decodeURIComponent(e.name.split("/pack/").pop()), e.startTime]),
}))()"""


def menu_photo_with_the_game(browser, site):
    """Unseeded, the page picks the main menu's photo and asks for it with the game, before the
    game's main has run; the game shows that one and asks for no other."""
    page = browser.new_page()
    prepare(page)
    page.call("Network.enable")
    page.call("Network.setCacheDisabled", {"cacheDisabled": True})
    game = open_game(page, site.url + "index.html?automation&lang=en")
    game.wait_for("MainScene")
    fetched = page.evaluate(PACK_REQUESTS)
    photos = [(name, at) for name, at in fetched["requests"] if MENU_PHOTO.match(name)]
    print("the main menu's photo requested (name, ms): %s; the game's main at %.0f ms" %
          (photos, fetched["main"]))
    if len(photos) != 1:
        return ["the main menu's photo was requested other than once: %s" % photos]
    if photos[0][1] >= fetched["main"]:
        return ["the main menu's photo was requested only once the game ran"]
    return []


# The names of the files the page keeps in IndexedDB (emscripten's IDBFS layout).
SAVED_FILES = """new Promise((resolve) => {
  const request = indexedDB.open("/data");
  request.onsuccess = () => {
    const keys = request.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
    keys.onsuccess = () => resolve(keys.result);
  };
})"""


def play_keep_and_compare(browser, site, corvana, assets, work):
    page = browser.new_page()
    prepare(page)
    url = site.url + "index.html?automation&lang=en&seed=11"
    game = open_game(page, url)
    failed = []

    game.wait_for("MainScene")
    web_menu = game.screenshot(os.path.join(work, "menu-web.png"))
    mean, share = picture_difference(web_menu, desktop_menu_picture(corvana, assets, work))
    print("main menu, web against desktop: mean difference %.2f, %.2f%% of pixels off" %
          (mean, 100 * share))
    if mean > 4 or share > 0.03:
        failed.append("the web main menu differs from the desktop's")

    # The main menu's own files come in the first bundle, the rest once the menu is out: the
    # menu fetched nothing else than its photo (a file it opened beyond the bundle would have
    # come alone).
    fetched = page.evaluate(FETCHED_FOR_MENU)
    print("pack files fetched for the main menu: %s" % fetched)
    others = sorted(set(fetched) - {"index.json", "first.bin"})
    if len(others) != 1 or not MENU_PHOTO.match(others[0]):
        failed.append("the main menu fetched more than its bundle and its photo: %s" % fetched)

    # The site's gzip copies: the game and its script arrive compressed.
    sizes = page.evaluate("""performance.getEntriesByType("resource")
      .filter(e => /corvana\\.(wasm|js)$/.test(e.name))
      .map(e => [e.name.split("/").pop(), e.encodedBodySize, e.decodedBodySize])""")
    print("arrived (bytes on the wire, bytes): %s" % sizes)
    if len(sizes) != 2 or any(wire >= 0.8 * size for _, wire, size in sizes):
        failed.append("the game did not arrive compressed: %s" % sizes)

    failed += play_classic_level(game)
    # The last flush's copy to IndexedDB runs in the background.
    if not page.wait_until("!Module.deviceFiles.syncing", 20):
        failed.append("the progress was still being saved after 20 s")
    # The level's photos were copied plain to play it: those copies stay out of IndexedDB.
    saved = page.evaluate(SAVED_FILES)
    print("saved in IndexedDB: %s" % saved)
    if not saved or any(not name.startswith("/data/settings.sqlite") for name in saved):
        failed.append("IndexedDB keeps more than the settings store: %s" % saved)

    page.call("Page.reload", {})
    time.sleep(0.5)
    if not page.wait_until("!!(window.corvana && window.corvana.ready)", 60):
        raise Failure("the game did not start again after the reload")
    game = WebGame(page)
    game.wait_for("MainScene")
    print("after the reload:")
    failed += ["after the reload: " + what for what in check_progress(game)]
    return failed


# Every pack file the page fetched so far, by name.
FETCHED_PACK_FILES = """performance.getEntriesByType("resource")
  .filter((e) => e.name.includes("/pack/"))
  .map((e) => decodeURIComponent(e.name.split("/pack/").pop()))"""
LEVEL_ONE_PICTURE = re.compile(r"^w1l1i[1-3](s[1-5])?(-2x)?\.jpg$")


def photos_at_the_screens_density(browser, site):
    """The play screen's level arrives at the density the screen shows, and only at it: the
    standard pictures at 1 pixel a point, the doubled ones at 2."""
    failed = []
    for pixels, mark in ((1, None), (2, "-2x")):
        page = browser.new_page()
        prepare(page)
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": 800, "height": 480, "deviceScaleFactor": pixels, "mobile": True})
        game = open_game(page, site.url + "index.html?automation&lang=en&seed=11")
        open_classic_level_one(game)
        game.wait_for("GameScene")
        for_menu = set(page.evaluate(FETCHED_FOR_MENU))
        # The level's other pictures follow in the background.
        page.wait_until("performance.getEntriesByType('resource').filter((e) => "
                        "/w1l1i/.test(e.name)).length >= 18", 10)
        fetched = sorted(set(n for n in page.evaluate(FETCHED_PACK_FILES)
                             if LEVEL_ONE_PICTURE.match(n)) - for_menu)
        print("level 1's pictures fetched at %d pixels a point: %s" % (pixels, fetched))
        marks = set(LEVEL_ONE_PICTURE.match(n).group(2) for n in fetched)
        if len(fetched) != 18 or marks != {mark}:
            failed.append("at %d pixels a point the level fetched %s" % (pixels, fetched))
    return failed


SOUND_OPEN = "!!(Module.SDL2 && Module.SDL2.audioContext)"
VISIBILITY = """Object.defineProperty(document, "hidden", {value: %s, configurable: true});
document.dispatchEvent(new Event("visibilitychange"))"""


def clock(game):
    """The play screen's clock: its label of digits alone."""
    labels = [n["text"] for n in walk(game.main_layer()) if n["class"] == "Label"]
    return next(text for text in labels if text.isdigit())


def back_and_surface(browser, site, work):
    """The first touch opens the sound; the history's back (a phone's back gesture) and Escape
    are the back key, and the page stays; a hidden tab is the background; a new window size
    gives a new surface of the screen's pixels."""
    page = browser.new_page()
    prepare(page)
    game = open_game(page, site.url + "index.html?automation&lang=en&seed=11")
    failed = []
    game.wait_for("MainScene")
    # Browsers let sound start only from a gesture: the device opens at the first touch.
    if page.evaluate(SOUND_OPEN):
        failed.append("the sound device was open before any touch")
    for how, press in [
        ("the history's back", lambda: page.evaluate("history.back()")),
        ("Escape", lambda: [page.call("Input.dispatchKeyEvent",
                                      {"type": kind, "key": "Escape", "code": "Escape",
                                       "windowsVirtualKeyCode": 27})
                            for kind in ("keyDown", "keyUp")]),
    ]:
        game.tap((490, 380))  # "play"
        if not page.evaluate(SOUND_OPEN):
            failed.append("a touch did not open the sound device")
        game.wait_for("GameSelectionScene")
        press()
        time.sleep(0.3)  # the page's events arrive between commands
        game.send("wait 2")
        if game.scene() != "MainScene":
            failed.append("%s did not lead back to the main menu" % how)
    if not page.evaluate("location.pathname.endsWith('/index.html')"):
        failed.append("the back key left the page")

    # A hidden tab is in the background: the play screen's clock stops, and goes on once shown.
    open_classic_level_one(game)
    game.wait_for("GameScene")
    page.evaluate(VISIBILITY % "true")
    hidden = [clock(game), game.send("wait 2") or clock(game)]
    page.evaluate(VISIBILITY % "false")
    game.send("wait 2")
    shown = clock(game)
    print("the play screen's clock: %s hidden, %s after 2 s hidden, %s after 2 s shown" %
          (hidden[0], hidden[1], shown))
    if hidden[0] != hidden[1]:
        failed.append("the clock ran while the tab was hidden")
    if shown == hidden[1]:
        failed.append("the clock stood still once the tab was shown again")

    page.call("Emulation.setDeviceMetricsOverride",
              {"width": 600, "height": 400, "deviceScaleFactor": 2, "mobile": True})
    time.sleep(0.3)
    game.send("frames 2")
    rows = png_rows(game.screenshot(os.path.join(work, "resized.png")))
    width, height = len(rows[0]), len(rows)
    print("surface after the window became 600 x 400 points at 2 pixels a point: %d x %d" %
          (width, height))
    if (width, height) != (1200, 800):
        failed.append("the surface is %d x %d, not 1200 x 800" % (width, height))
    return failed


# The page's sound as it leaves: SDL's callback fills the audio context's processor node, and
# from now on each buffer it filled is counted and its loudest sample kept.
LISTEN = """(() => {
  const node = Module.SDL2.audio.scriptProcessorNode;
  const feed = node.onaudioprocess;
  window.corvanaHeard = {buffers: 0, peak: 0};
  node.onaudioprocess = (event) => {
    feed(event);
    const heard = window.corvanaHeard;
    heard.buffers += 1;
    for (let c = 0; c < event.outputBuffer.numberOfChannels; ++c) {
      for (const sample of event.outputBuffer.getChannelData(c)) {
        heard.peak = Math.max(heard.peak, Math.abs(sample));
      }
    }
  };
})()"""
SOUND_STATE = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
HEARD_FROM_NOW = "window.corvanaHeard.peak = 0; window.corvanaHeard.buffers = 0"
QUIET = 0.01  # a sample this loud is sound, not silence


def held_tracks(page):
    """The music downloads the page asked for, held until the test answers them."""
    return [(event["requestId"], event["request"]["url"].rsplit("/", 1)[1])
            for event in page.events("Fetch.requestPaused")]


def run_until(game, done, seconds=10):
    """Game frames, a quarter of a game second at a time with a pause for the page's own
    events, until done() holds."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if done():
            return True
        game.send("wait 0.25")
        time.sleep(0.05)
    return done()


def sound_after_first_touch(browser, site):
    """The first touch starts the sound: the page's audio context runs, SDL's mixer fills it,
    and music plays. The first track is held on its way: it counts as playing meanwhile (the
    game asks for no other); it turns out missing, which is one log line, and the next track,
    once it has arrived, is heard."""
    page = browser.new_page()
    prepare(page)
    page.call("Runtime.enable")
    page.call("Network.enable")
    # The earlier pages' copies of the tracks must not stand in for the downloads.
    page.call("Network.setCacheDisabled", {"cacheDisabled": True})
    page.call("Fetch.enable", {"patterns": [{"urlPattern": "*/pack/bgmusic*"}]})
    game = open_game(page, site.url + "index.html?automation&lang=en&seed=11")
    game.wait_for("MainScene")
    if not run_until(game, lambda: held_tracks(page)):
        return ["the game asked for no music"]
    game.tap((760, 140))  # a place with nothing on it: the touch only allows sound
    state = page.evaluate(SOUND_STATE)
    if state != "running":
        return ["after a touch the page's audio is %s, not running" % state]
    page.evaluate(LISTEN)
    game.send("wait 3")  # three of the game's music checks while the track is on its way
    time.sleep(0.3)
    waiting = page.evaluate("window.corvanaHeard")
    failed = []
    if waiting["buffers"] == 0:
        failed.append("the page's audio runs but SDL fills none of its buffers")
    if waiting["peak"] > QUIET:
        failed.append("sound before any track had arrived (peak %.3f)" % waiting["peak"])
    asked = [name for _, name in held_tracks(page)]
    if len(asked) != 1:
        failed.append("the game asked for %s while the first track was on its way" % asked)

    missing_id, missing = held_tracks(page)[0]
    page.call("Fetch.fulfillRequest", {"requestId": missing_id, "responseCode": 404,
                                       "responseHeaders": [], "body": ""})
    if not run_until(game, lambda: len(held_tracks(page)) > len(asked)):
        return failed + ["after %s turned out missing the game asked for no other track" %
                         missing]
    next_id, track = held_tracks(page)[-1]
    page.evaluate(HEARD_FROM_NOW)
    page.call("Fetch.continueRequest", {"requestId": next_id})
    heard = run_until(game, lambda: page.evaluate("window.corvanaHeard.peak") > QUIET)
    playing = page.evaluate("window.corvanaHeard")
    lines = [event["args"][0].get("value", "") for event in page.events("Runtime.consoleAPICalled")]
    sound_lines = [line for line in lines if line.startswith("audio:")]
    print("sound after the first touch: the page's audio %s, %d buffers filled in 0.3 s "
          "while %s was on its way (peak %.3f); %s arrived: peak %.3f; the sound's log: %s" %
          (state, waiting["buffers"], missing, waiting["peak"], track, playing["peak"],
           sound_lines))
    if not heard:
        failed.append("no music was heard after %s arrived" % track)
    if len(sound_lines) != 1 or ("[%s]" % missing) not in sound_lines[0]:
        failed.append("the sound's log is not one line for the missing %s: %s" %
                      (missing, sound_lines))
    return failed


# Each screen on the way to versus mode, and where to tap on it once its messages are closed.
VERSUS_ROAD = [("MainScene", (490, 380)),            # "play"
               ("GameSelectionScene", (520, 310)),   # "versus"
               ("VSConfigScene", (400, 62)),         # "let's rock!"
               ("WorldSelectionScene", (400, 240))]  # package 1


def to_versus_play_screen(game):
    """From the main menu to the first photo of level 1 of package 1 in versus mode."""
    for screen, point in VERSUS_ROAD:
        game.wait_for(screen)
        close_alerts(game)
        game.tap(point)
    game.wait_for("LevelSelectionScene")
    game.tap(centre(level_one_tile(game.main_layer())))
    game.wait_for("GameScene")


def one_difference_each(screen):
    """A point on the left photo and one on the right, each on a different difference."""
    photos = sorted((n for n in screen["children"] if n["class"] == "Sprite" and
                     n["world"][2] > 300), key=lambda n: n["world"][0])
    if len(photos) != 2:
        raise Failure("the play screen shows %d photos, not 2" % len(photos))
    mirrored = photos[0]["flipX"] != photos[1]["flipX"]

    def on_photo(point, index):
        """The same place of the picture on photo `index`."""
        x, y = point
        source = next(p for p in photos if p["world"][0] <= x <= p["world"][0] + p["world"][2])
        offset = x - source["world"][0]
        if mirrored and source is not photos[index]:
            offset = source["world"][2] - offset
        return photos[index]["world"][0] + offset, y

    found = differences_to_find(screen)
    if len(found) < 2:
        raise Failure("the play screen has %d differences to find" % len(found))
    return [on_photo(found[0], 0), on_photo(found[1], 1)]


def versus_score(game):
    return next(n["text"] for n in walk(game.main_layer())
                if n["class"] == "Label" and "vs" in n.get("text", ""))


def desktop_two_fingers(corvana, assets, work):
    """The desktop's answer: two fingers down at once, then up, in versus mode."""
    game = Game(corvana, ["--headless", "--assets", assets, "--data",
                          os.path.join(work, "versus-data"), "--lang", "en", "--seed", "11"])
    try:
        to_versus_play_screen(game)
        left, right = one_difference_each(game.main_layer())
        for command in ["down 1 %g %g" % left, "down 2 %g %g" % right, "frames 1",
                        "up 1 %g %g" % left, "up 2 %g %g" % right, "frames 1"]:
            game.send(command)
        return versus_score(game)
    finally:
        game.close()


def two_fingers(browser, site, corvana, assets, work):
    """Versus mode is two players on one screen: two fingers touching at once, one on each
    photo, each find a difference for their own side, as on the desktop."""
    page = browser.new_page()
    prepare(page)
    game = open_game(page, site.url + "index.html?automation&lang=en&seed=11")
    to_versus_play_screen(game)
    before = versus_score(game)
    game.fingers(one_difference_each(game.main_layer()))
    web, desktop = versus_score(game), desktop_two_fingers(corvana, assets, work)
    print("two fingers at once in versus mode: %r before, %r after; the desktop: %r" %
          (before, web, desktop))
    failed = []
    if web != "2  vs  2":  # a difference found scores 2
        failed.append("two fingers at once did not each score for their side (%r)" % web)
    if web != desktop:
        failed.append("two fingers scored %r in the browser, %r on the desktop" % (web, desktop))
    return failed


# Links open through window.open; the page's calls are counted and sent to a page of our own
# server instead, so no address outside this machine is asked for.
COUNT_OPENED = """window.corvanaOpened = [];
const open = window.open.bind(window);
window.open = (url, target, features) => {
  window.corvanaOpened.push([url, target, features]);
  return open(location.origin + "/icon-192.png?opened", target, features);
};"""


def mouse_and_link(browser, site):
    """The mouse's button is a finger: a click on "play" opens the mode selection, as a tap
    does. A link button opens its address in a new tab."""
    page = browser.new_page()
    prepare(page)
    page.call("Page.enable")
    page.call("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_OPENED})
    browser.call("Target.setDiscoverTargets", {"discover": True})
    game = open_game(page, site.url + "index.html?automation&lang=en")
    failed = []
    game.wait_for("MainScene")
    game.click((490, 380))  # "play"
    game.send("wait 1")
    scene = game.scene()
    print("a mouse click on \"play\": %s" % scene)
    if scene != "GameSelectionScene":
        failed.append("a mouse click on \"play\" led to %s" % scene)
    game.click((34, 446))  # back
    game.wait_for("MainScene")

    game.tap((360, 450))  # the Facebook button
    game.send("wait 0.5")
    opened = page.evaluate("window.corvanaOpened")
    # The new tab tells its address only once it has gone there: a while on a busy machine.
    deadline = time.time() + 10
    while True:
        tabs = [t for t in browser.created_targets() if t["url"].endswith("/icon-192.png?opened")]
        if tabs or time.time() > deadline:
            break
        time.sleep(0.1)
    print("a link button: window.open %r; new tabs: %d" % (opened, len(tabs)))
    if len(opened) != 1 or not opened[0][0].startswith("https://") or opened[0][1] != "_blank":
        failed.append("the link button did not ask for its address in a new tab: %r" % opened)
    if len(tabs) != 1:
        failed.append("the link button opened %d tabs, not 1" % len(tabs))
    return failed


def missing_pack_file(browser, site):
    site.missing = {"first.bin"}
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
    return [] if shown and "first.bin" in text else ["a missing pack file left no message"]


# Storage refused as a private window refuses it: every IndexedDB open fails.
REFUSE_STORAGE = """
IDBFactory.prototype.open = function () {
  const request = { error: new DOMException("refused", "SecurityError") };
  setTimeout(() => request.onerror && request.onerror.call(request, { preventDefault() {} }));
  return request;
};"""


# A first visit whose database takes 3 s to make: the page's upgrade handler runs, then the
# making is held busy. window.databaseBeingMade says whether it still is.
SLOW_NEW_DATABASE = """
window.databaseBeingMade = false;
const open = IDBFactory.prototype.open;
IDBFactory.prototype.open = function (...args) {
  const request = open.apply(this, args);
  let handler = null;
  Object.defineProperty(request, "onupgradeneeded", {set(h) { handler = h; }, get() { return handler; }});
  request.addEventListener("upgradeneeded", (event) => {
    if (handler) handler.call(request, event);
    window.databaseBeingMade = true;
    const made = request.transaction;
    made.oncomplete = () => { window.databaseBeingMade = false; };
    const store = made.objectStore(made.objectStoreNames[0]);
    const until = performance.now() + 3000;
    const busy = () => { if (performance.now() < until) store.count().onsuccess = busy; };
    busy();
  });
  return request;
};"""


def slow_first_database(chromium, site):
    """The game does not wait for a first visit's database to be made, and what it saves while
    the database is made reaches IndexedDB once it is."""
    browser = Browser(chromium)
    try:
        page = browser.new_page()
        page.call("Page.enable")
        page.call("Page.addScriptToEvaluateOnNewDocument", {"source": SLOW_NEW_DATABASE})
        game = open_game(page, site.url + "index.html?automation&lang=en")
        game.wait_for("MainScene")
        failed = []
        if not page.evaluate("window.databaseBeingMade"):
            failed.append("the game waited for its first database to be made")
        if not page.wait_until("!window.databaseBeingMade && !Module.deviceFiles.syncing", 20):
            failed.append("the first database was still being made after 20 s")
        saved = page.evaluate(SAVED_FILES)
        print("a slow first database: saved in IndexedDB: %s" % saved)
        if "/data/settings.sqlite" not in (saved or []):
            failed.append("the settings store did not reach a database made slowly: %s" % saved)
        return failed
    finally:
        browser.close()


def refused_storage(browser, site):
    page = browser.new_page()
    page.call("Page.enable")
    page.call("Page.addScriptToEvaluateOnNewDocument", {"source": REFUSE_STORAGE})
    game = open_game(page, site.url + "index.html?automation&lang=en")
    game.wait_for("MainScene")
    text = page.evaluate(NOTICE)
    print("refused storage: %r" % text)
    return [] if "not be kept" in text else ["refused storage was not told"]


# An icon as the page gets it: the answer's status, whether it starts as a PNG, its size as
# the browser decodes it and the alpha of its top left pixel.
ICON_FACTS = """(async url => {
  const response = await fetch(url, {cache: "no-store"});
  const bytes = new Uint8Array(await response.arrayBuffer());
  const png = [137, 80, 78, 71, 13, 10, 26, 10].every((byte, i) => bytes[i] === byte);
  try {
    const image = await createImageBitmap(new Blob([bytes]));
    const canvas = new OffscreenCanvas(image.width, image.height).getContext("2d");
    canvas.drawImage(image, 0, 0);
    const corner = canvas.getImageData(0, 0, 1, 1).data[3];
    return {status: response.status, png, width: image.width, height: image.height, corner};
  } catch (error) {
    return {status: response.status, png, width: 0, height: 0, corner: 0};
  }
})(%s)"""
PAGE_ICONS = """[...document.querySelectorAll("link[rel~=icon], link[rel=apple-touch-icon]")]
  .map(link => ({url: link.href, sizes: link.sizes.value,
                 opaque: link.rel === "apple-touch-icon"}))"""


def icon_faults(page, icon):
    """What is wrong with an icon that claims `icon["sizes"]`, and must have opaque corners when
    `icon["opaque"]`: launchers show transparent corners of a maskable icon, and iOS those of
    its home screen icon, in black."""
    name = icon["url"].rsplit("/", 1)[-1]
    facts = page.evaluate(ICON_FACTS % json.dumps(icon["url"]))
    print("icon %s: %r" % (name, facts))
    if facts["status"] != 200:
        return ["the icon %s answers status %d" % (name, facts["status"])]
    if not facts["png"]:
        return ["the icon %s is not a PNG" % name]
    size = "%dx%d" % (facts["width"], facts["height"])
    faults = [] if not icon["sizes"] or size in icon["sizes"].split() else [
        "the icon %s is %s, not %s as named" % (name, size, icon["sizes"])]
    if icon["opaque"] and facts["corner"] != 255:
        faults.append("the icon %s has transparent corners" % name)
    return faults


def installable(browser, site):
    """Chromium reads the manifest without a complaint and would install the site as an app,
    full-screen and landscape; every icon the manifest and the page name is served, a PNG of
    the size it claims."""
    page = browser.new_page()
    page.call("Page.navigate", {"url": site.url + "index.html"})
    if not page.wait_until("document.readyState !== 'loading'", 30):
        return ["the page did not load"]
    manifest = page.call("Page.getAppManifest")
    errors = page.call("Page.getInstallabilityErrors")["installabilityErrors"]
    parsed = manifest.get("manifest", {})
    print("manifest %s: errors %r; installability errors %r; display %s, orientation %s" %
          (manifest["url"], manifest["errors"], errors, parsed.get("display"),
           parsed.get("orientation")))
    failed = ["the manifest: " + e["message"] for e in manifest["errors"]]
    failed += ["not installable: %s %r" % (e["errorId"], e["errorArguments"]) for e in errors]
    if parsed.get("display", "").lower() not in ("fullscreen", "kfullscreen") or \
            "landscape" not in parsed.get("orientation", "").lower():
        failed.append("the app is not full-screen landscape")
    # Chromium's reading leaves out each icon's purpose: that comes from the file itself.
    try:
        named = json.loads(manifest["data"]).get("icons", [])
        maskable = {urllib.parse.urljoin(manifest["url"], i["src"])
                    for i in named if "maskable" in i.get("purpose", "").split()}
    except (ValueError, AttributeError, KeyError, TypeError):
        maskable = set()
    icons = [{"url": i["url"], "sizes": i.get("sizes", ""), "opaque": i["url"] in maskable}
             for i in parsed.get("icons", [])] + page.evaluate(PAGE_ICONS)
    for icon in icons:
        failed += icon_faults(page, icon)
    return failed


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
                     lambda: back_and_surface(browser, site, work),
                     lambda: menu_photo_with_the_game(browser, site),
                     lambda: photos_at_the_screens_density(browser, site),
                     lambda: sound_after_first_touch(browser, site),
                     lambda: two_fingers(browser, site, corvana, assets, work),
                     lambda: mouse_and_link(browser, site),
                     lambda: missing_pack_file(browser, site),
                     lambda: refused_storage(browser, site),
                     lambda: slow_first_database(chromium, site),
                     lambda: installable(browser, site)):
            try:
                failed += case()
            except (Failure, ProtocolError) as failure:
                failed.append(str(failure))
    finally:
        browser.close()
        site.shutdown()
    return exit_status(failed)


if __name__ == "__main__":
    sys.exit(main())
