"""The web build as a phone game without a network, in headless Chromium emulating a phone
held sideways (844 x 390 CSS px, 3 device pixels a point, touch), played with real touches and
the page's own frames (no automation). After one visit the service worker has kept the whole
pack, the photos at the phone's density: with the network cut the page reloads and a level
never played before plays with its denser photos. A level
whose photos were never kept says so when the network is cut, and goes back to the level grid
without starting the clock; with the network back it plays. The first touch asks for the whole
screen, and the back gesture leaves it before it reaches the game. A new build on the server
waits: the next visit is still all the old build's, the one after it all the new one's.

usage: offline_test.py SITE CHROMIUM WORKDIR"""
import base64
import functools
import json
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "host", "web"))

from chromium import Browser, ProtocolError  # noqa: E402
from corvana_client import (Failure, centre, close_alerts, differences_to_find,  # noqa: E402
                            exit_status, level_one_tile, open_classic_level_grid, skip, walk)
from web_test import MESSAGE, Handler, Site, WebGame  # noqa: E402
import assemble_site  # noqa: E402

WORKER_TEMPLATE = os.path.join(HERE, "..", "..", "host", "web", "service-worker.js")

PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
         "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
DESIGN = (800, 480)
# Level 1 of package 1, the first level a new player can open.
LEVEL_FILES = "w1l1i"
START = "index.html?lang=en&seed=11"

# [kept, wanted]: the files of the manifest outside the bundles that the service worker's
# cache holds, of all of them (a phone this dense shows the photos' denser twins: the first
# visit keeps them too, though it stays in the menus).
KEPT = """(async () => {
  const names = (await caches.keys()).filter((n) => n.startsWith("corvana-"));
  if (names.length !== 1) return null;
  const cache = await caches.open(names[0]);
  const manifest = await cache.match("pack/index.json");
  if (!manifest) return null;
  const base = new URL(".", location.href);
  const kept = new Set((await cache.keys()).map((r) => r.url));
  // The photo import's files wait until photos are chosen (your_photos_test.py).
  const wanted = (await manifest.json()).files.filter((e) => !e.bundle && !e.onDemand);
  return [wanted.filter((e) => kept.has(new URL(e.path, base).href)).length, wanted.length];
})()"""


# Whether the service worker's cache holds a file.
IS_KEPT = """caches.keys()
  .then((names) => caches.open(names.find((n) => n.startsWith("corvana-"))))
  .then((cache) => cache.match(%r)).then((found) => !!found)"""
# The photos' denser twins' mark, which a phone of PHONE's density shows.
DENSER = "-2x"
# One of the withheld files, asked for once the network is back.
HANDED = LEVEL_FILES + "3.jpg"


class Recording(Handler):
    """make serve's answers from the server's `root` (read at each request: a kept-alive
    connection sees a new build too); 404 for the files whose names start with one of the
    server's `withheld`, and every request noted while the server's `noting` is set."""

    def do_GET(self):
        self.directory = self.server.root
        name = os.path.basename(self.path.split("?")[0])
        if self.server.noting:
            self.server.noted.append(self.path)
        if any(name.startswith(prefix) for prefix in self.server.withheld):
            self.send_error(404)
            return
        super().do_GET()


class PhoneSite(Site):
    def __init__(self, root):
        self.root = root
        self.withheld = ()
        self.noting = False
        self.noted = []
        super().__init__(root)
        self.RequestHandlerClass = functools.partial(Recording, directory=root)


class PhoneGame(WebGame):
    """window.corvana's commands for what the screen shows; touches where the canvas lies,
    the page's own frames running the game."""

    def css_point(self, point):
        left, top, width, height = self.page.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        scale = min(width / DESIGN[0], height / DESIGN[1])
        x0 = left + (width - DESIGN[0] * scale) / 2
        y0 = top + (height - DESIGN[1] * scale) / 2
        return x0 + point[0] * scale, y0 + (DESIGN[1] - point[1]) * scale

    def fingers(self, points):
        touches = [dict(zip(("x", "y"), self.css_point(p)), id=i + 1) for i, p in enumerate(points)]
        self.page.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": touches})
        time.sleep(0.05)
        self.page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        time.sleep(0.05)

    def wait(self, seconds):
        time.sleep(seconds)

    def wait_for(self, screen, seconds=20):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.scene() == screen:
                time.sleep(1.5)  # menus fly in
                return
            time.sleep(0.1)
        raise Failure("%s did not appear; the screen is %s" % (screen, self.scene()))

    def send(self, command):
        # Game time runs with the page's frames: a wait is a real one.
        if command.startswith("wait "):
            time.sleep(float(command.split()[1]))
            return None
        return super().send(command)


def phone(browser):
    page = browser.new_page()
    page.call("Emulation.setDeviceMetricsOverride", PHONE)
    page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    page.call("Network.enable")
    return page


def start(page, url):
    page.call("Page.navigate", {"url": url})
    if not page.wait_until("!!(window.corvana && window.corvana.ready)", 60):
        raise Failure("the game did not start; the page says %r" % page.evaluate(MESSAGE))
    return PhoneGame(page)


def kept_after_first_visit(page, withheld=False, seconds=180):
    """Waits until the service worker has kept every file it can; answers [kept, wanted]."""
    deadline, last, steady = time.time() + seconds, None, 0
    while time.time() < deadline:
        found = page.evaluate(KEPT)
        if found and found[0] == found[1]:
            return found
        # Withheld files stay out: the count stops growing, once it has grown.
        steady = steady + 1 if found and found == last and found[0] > 100 else 0
        if withheld and steady >= 40:
            return found
        last = found
        time.sleep(0.25)
    return page.evaluate(KEPT)


def network(browser, page, offline):
    """The page's network and its service worker's, cut or back."""
    conditions = {"offline": offline, "latency": 0, "downloadThroughput": -1,
                  "uploadThroughput": -1}
    page.call("Network.emulateNetworkConditions", conditions)
    for target in browser.call("Target.getTargets")["targetInfos"]:
        if target["type"] == "service_worker":
            session = browser.call("Target.attachToTarget", {"targetId": target["targetId"],
                                                             "flatten": True})["sessionId"]
            browser.call("Network.enable", session=session)
            browser.call("Network.emulateNetworkConditions", conditions, session=session)


def shot(game, work, name):
    path = os.path.join(work, name)
    page = game.page
    picture = page.call("Page.captureScreenshot", {"format": "png"})["data"]
    with open(path, "wb") as f:
        f.write(base64.b64decode(picture))
    print("screenshot: " + path)


def plays_offline_after_one_visit(chromium, site, work):
    browser = Browser(chromium)
    failed = []
    try:
        page = phone(browser)
        game = start(page, site.url + START)
        game.wait_for("MainScene")
        # The first screen runs on the game's first part alone: nothing waited for the rest.
        waited = page.evaluate("performance.getEntriesByName('corvana-rest-waited').length")
        if waited:
            failed.append("the first screen waited for the rest of the game (remake "
                          "host/web/first_screen_functions.txt: profile_first_screen.py)")
        kept = kept_after_first_visit(page)
        print("first visit: the service worker keeps %s of the files" % kept)
        if not kept or kept[0] != kept[1]:
            return ["after one visit the pack is not all kept: %s" % kept]

        network(browser, page, offline=True)
        # Whatever still reaches the server is refused, as with no network at all.
        site.noting, site.noted, site.withheld = True, [], ("",)
        game = start(page, site.url + START)
        open_classic_level_grid(game)
        game.tap(centre(level_one_tile(game.main_layer())))
        game.wait_for("GameScene")
        shot(game, work, "offline-play.png")
        shown = sorted({os.path.basename(n["image"]) for n in walk(game.main_layer())
                        if LEVEL_FILES in n.get("image", "")})
        print("offline, the level's pictures: %s" % shown)
        if not shown or not all(name.endswith(DENSER + ".jpg") for name in shown):
            failed.append("offline, a dense phone's first level is not shown with its denser "
                          "photos: %s" % shown)
        for _ in range(10):
            points = differences_to_find(game.main_layer())
            if not points:
                break
            game.tap(points[0])
            time.sleep(0.4)
        game.wait_for("ClearScene")
        print("offline: a level never played before, its first photo cleared; the server was "
              "asked for %s" % sorted(set(site.noted)))
        # The browser's own check for a new service worker is outside the page's network.
        asked = [path for path in site.noted if path != "/service-worker.js"]
        if asked:
            failed.append("offline, the page asked the server for %s" % asked[:5])
    except Failure as failure:
        failed.append("offline: %s" % failure)
    finally:
        site.noting, site.withheld = False, ()
        browser.close()
    return failed


def clock_of(game):
    return next(n["text"] for n in game.main_layer()["children"] if n["tag"] == 683)


def uncached_level_says_so(chromium, site, work):
    browser = Browser(chromium)
    failed = []
    site.withheld = (LEVEL_FILES,)
    try:
        page = phone(browser)
        game = start(page, site.url + START)
        game.wait_for("MainScene")
        kept = kept_after_first_visit(page, withheld=True)
        print("first visit, level 1's photos withheld: %s of the files kept" % kept)
        # The second visit: the service worker answers the page.
        game = start(page, site.url + START)
        if not page.evaluate("!!navigator.serviceWorker.controller"):
            failed.append("the second visit is not answered by the service worker")
        open_classic_level_grid(game)
        network(browser, page, offline=True)
        game.tap(centre(level_one_tile(game.main_layer())))
        said, scenes = [], set()
        deadline = time.time() + 10
        while time.time() < deadline:
            scene = game.scene()
            scenes.add(scene)
            if scene == "LoadingScene" and not said:
                said = [n["text"] for n in walk(game.main_layer())
                        if "cannot be loaded" in n.get("text", "")]
                if said:
                    shot(game, work, "offline-message.png")
            if scene == "LevelSelectionScene" and "LoadingScene" in scenes:
                break
            time.sleep(0.1)
        print("network cut, an uncached level: %r, screens %s" % (said, sorted(scenes)))
        if not said:
            failed.append("an uncached level with the network cut said nothing")
        if "GameScene" in scenes or game.scene() != "LevelSelectionScene":
            failed.append("an uncached level did not go back to the level grid: %s" % scenes)

        network(browser, page, offline=False)
        site.withheld = ()
        game.wait_for("LevelSelectionScene")
        # A file the page fetches by itself (a synchronous request passes by the service
        # worker) is handed to it and kept.
        page.evaluate("Module.deviceFiles.fetchSync(%r, %r)" % (HANDED, "/pack/" + HANDED))
        handed = page.wait_until(IS_KEPT % ("pack/" + HANDED), 5)
        print("a file fetched past the service worker is kept: %s" % handed)
        if not handed:
            failed.append("a file fetched past the service worker is not kept")
        game.tap(centre(level_one_tile(game.main_layer())))
        game.wait_for("GameScene")
        first = int(clock_of(game))
        time.sleep(2.2)
        later = int(clock_of(game))
        print("network back: the level plays, its clock %d then %d" % (first, later))
        if not later < first <= 180:
            failed.append("with the network back the level's clock does not run: %d, %d" %
                          (first, later))
    except Failure as failure:
        failed.append("uncached level: %s" % failure)
    finally:
        site.withheld = ()
        browser.close()
    return failed


def whole_screen_and_back(chromium, site):
    """The first touch asks for full screen; the back gesture then leaves full screen and the
    game stays where it was; the next back reaches the game."""
    browser = Browser(chromium)
    try:
        page = phone(browser)
        game = start(page, site.url + START)
        game.wait_for("MainScene")
        game.tap((490, 380))  # "play"
        game.wait_for("GameSelectionScene")
        full = page.wait_until("!!document.fullscreenElement", 5)
        print("after the first touch, full screen: %s" % full)
        if not full:
            return ["the first touch did not ask for full screen"]
        page.evaluate("history.back()")
        left = page.wait_until("!document.fullscreenElement", 5)
        time.sleep(0.5)
        scene = game.scene()
        print("the first back: full screen left %s, the screen %s" % (left, scene))
        failed = []
        if not left or scene != "GameSelectionScene":
            failed.append("the first back did not only leave full screen (%s, %s)" % (left, scene))
        page.evaluate("history.back()")
        game.wait_for("MainScene", 5)
        return failed
    except Failure as failure:
        return ["full screen: %s" % failure]
    finally:
        browser.close()


def next_build(site_dir, work):
    """A copy of the site (links to its files) as a new build would make it: another page, and
    its manifest and service worker made anew. Answers the copy's folder and both builds."""
    copy = os.path.join(work, "next-build")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(site_dir, copy, copy_function=os.link)
    manifest = os.path.join(copy, assemble_site.MANIFEST)
    with open(manifest) as f:
        old = json.load(f)
    page = os.path.join(copy, assemble_site.PAGE)
    with open(page, encoding="utf-8") as f:
        text = f.read().replace("<title>", NEXT_PAGE_MARK + "<title>")
    # New files, not writes into the linked ones.
    for changed in (page, manifest, os.path.join(copy, assemble_site.WORKER)):
        os.remove(changed)
    with open(page, "w", encoding="utf-8") as f:
        f.write(text)
    entries = [{k: v for k, v in e.items() if k not in ("size", "hash")} for e in old["files"]]
    others = {k: v for k, v in old.items() if k not in ("build", "files")}
    build = assemble_site.write_manifest(copy, entries, others)
    assemble_site.write_worker(WORKER_TEMPLATE, copy, build)
    return copy, old["build"], build


# What tells the next build's page from the first one's.
NEXT_PAGE_MARK = '<meta name="next-build">'
# Whether the page is the next build's, the build of the manifest the page's own fetch gets,
# and the builds the caches hold.
BUILDS = """(async () => [
  !!document.querySelector("meta[name=next-build]"),
  (await (await fetch("pack/index.json")).json()).build,
  (await caches.keys()).filter((n) => n.startsWith("corvana-")).sort()])()"""


def new_build_at_the_next_launch(chromium, site, site_dir, work):
    copy, old, new = next_build(site_dir, work)
    browser = Browser(chromium)
    failed = []
    try:
        page = phone(browser)
        start(page, site.url + START)
        kept_after_first_visit(page)
        site.root = copy

        start(page, site.url + START)
        seen = page.evaluate(BUILDS)
        print("the new build on the server, the next visit: next page %s, manifest %s, "
              "caches %s" % tuple(seen))
        # The new build's cache may be filling beside.
        if seen[:2] != [False, old] or "corvana-" + old not in seen[2]:
            failed.append("the visit after a new build is not all the old build's: %s" % seen)
        if not page.wait_until("navigator.serviceWorker.getRegistration()"
                               ".then((r) => !!(r && r.waiting))", 60):
            failed.append("the new build did not install beside the old one")

        start(page, site.url + START)
        seen = page.evaluate(BUILDS)
        print("the visit after: next page %s, manifest %s, caches %s" % tuple(seen))
        if seen != [True, new, ["corvana-" + new]]:
            failed.append("the second visit after a new build is not all the new build's: %s"
                          % seen)
    except Failure as failure:
        failed.append("a new build: %s" % failure)
    finally:
        site.root = site_dir
        browser.close()
    return failed


def main():
    site_dir, chromium, work = sys.argv[1:4]
    if not os.path.isfile(os.path.join(site_dir, "service-worker.js")):
        skip("no web build with a service worker in " + site_dir)
    os.makedirs(work, exist_ok=True)
    site = PhoneSite(site_dir)
    failed = []
    try:
        failed += plays_offline_after_one_visit(chromium, site, work)
        failed += uncached_level_says_so(chromium, site, work)
        failed += whole_screen_and_back(chromium, site)
        failed += new_build_at_the_next_launch(chromium, site, site_dir, work)
    except (ProtocolError, OSError) as error:
        failed.append("the browser: %s" % error)
    finally:
        site.shutdown()
    return exit_status(failed)


if __name__ == "__main__":
    sys.exit(main())
