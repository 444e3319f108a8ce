"""The "your photos" package in headless Chromium: photos given to the page's file input (as a
picker does) are made into package 16 by the page's worker while the game draws its progress;
level 1 of it is played to its result; after a reload the package and its stars are there, its
photos read from the saved folder and not fetched. A second import cancelled half-way leaves
the package and its stars as they were, over a reload too, and so does one whose worker cannot
be fetched. One good photo among broken files names each refused file with its reason. During
the imports the page fetches nothing but its own site's files. Tapping "+" opens the browser's file chooser; once a package is made, its
"+" says first that new photos start its stars afresh. With the service worker the import's
files are kept only once photos are chosen, and then an import runs offline.

usage: your_photos_test.py SITE CHROMIUM CLASSES ASSETS MAKE_IMPORT_PHOTOS WORKDIR"""
import json
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from chromium import Browser  # noqa: E402
from classic_level import clear_level  # noqa: E402
from corvana_client import (CLASSIC_ROAD, Failure, centre, close_alerts,  # noqa: E402
                            exit_status, level_one_tile, open_classic_packages, require, skip,
                            walk)
from web_test import Site, open_game, prepare  # noqa: E402

GAME = "index.html?automation&lang=en&seed=11"
OWN = 16
STAR_KEY = "star_classic%d1" % OWN
PLIST = "/data/yours/w%d.plist" % OWN
IMPORT_SECONDS = 300  # real time: the worker runs at the machine's pace, not the game clock's
# The import screen's buttons: "play" on the left of two, "cancel" alone in the middle.
PLAY, CANCEL = (260, 70), (400, 70)
BACK_ALONE = CANCEL  # the button where an import's screen has one
PACKAGE_PAGE = (400, 240)
LEFT_ARROW = (230, 240)
NEW_PHOTOS = (510, 330)  # "+" on the page of a package made


def console_imports(page):
    """The import lines the page logged, oldest first."""
    found = []
    for event in page.events("Runtime.consoleAPICalled"):
        args = event.get("args") or [{}]
        text = str(args[0].get("value", ""))
        if text.startswith('{"event":"import"'):
            found.append(text)
    return found


def give_photos(page, paths):
    """The files set on the page's file input, as a picker sets them."""
    document = page.call("DOM.getDocument")["root"]["nodeId"]
    node = page.call("DOM.querySelector", {"nodeId": document, "selector": "#photos"})["nodeId"]
    page.call("DOM.setFileInputFiles", {"nodeId": node, "files": paths})


def wait_for_import(page, game, count, while_running=None):
    """Lets the game draw until the page has logged `count` imports; answers the last, parsed
    and as logged."""
    deadline = time.time() + IMPORT_SECONDS
    while time.time() < deadline:
        watch_workers(page)
        game.send("wait 0.1")
        if while_running:
            while_running()
        done = console_imports(page)
        if len(done) >= count:
            game.send("wait 0.5")
            return json.loads(done[-1]), done[-1]
        time.sleep(0.1)
    raise Failure("the import did not end in %d s" % IMPORT_SECONDS)


def labels(game):
    return [n.get("text", "") for n in walk(game.main_layer()) if n.get("text")]


def progress_line(game):
    return next((t for t in labels(game) if t.startswith("photo ")), "")


def package_bytes(page):
    """The package's data file in the saved folder, as a list of bytes; None when missing."""
    return page.evaluate("(() => { try { return Array.from(Module.FS.readFile(%s)); }"
                         " catch (e) { return null; } })()" % json.dumps(PLIST))


WORKER_SESSIONS = []


def watch_workers(page):
    """Each worker the page started, its requests watched before it runs."""
    for event in page.events("Target.attachedToTarget"):
        session = event["sessionId"]
        if session in WORKER_SESSIONS:
            continue
        WORKER_SESSIONS.append(session)
        page.browser.call("Network.enable", session=session)
        page.browser.call("Runtime.runIfWaitingForDebugger", session=session)


def foreign_requests(page, site):
    """The requests of the page and its workers that went beyond the site's own files."""
    events = page.events("Network.requestWillBeSent")
    for session in WORKER_SESSIONS:
        events += page.browser.events("Network.requestWillBeSent", session)
    urls = [e["request"]["url"] for e in events]
    print("the page and its workers made %d requests" % len(urls))
    return [u for u in urls if not u.startswith(site.url) and not u.startswith(("data:", "blob:"))]


def game_page(browser, site):
    page = browser.new_page()
    prepare(page)
    page.call("Runtime.enable")
    page.call("Network.enable")
    # The worker's own requests too.
    page.call("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": True,
                                       "flatten": True})
    return page, open_game(page, site.url + GAME)


def reload(page, site):
    # The page being left answers as ready until the new one replaces it.
    page.evaluate("window.corvana.ready = false")
    game = open_game(page, site.url + GAME)
    game.wait_for("MainScene")
    return game


def play_level_one(game, work):
    game.tap(PACKAGE_PAGE)
    game.wait_for("LevelSelectionScene")
    game.tap(centre(level_one_tile(game.main_layer())))
    close_alerts(game)
    clear_level(game, os.path.join(work, "own-level.png"))


def make_and_play(page, game, site, photos, work):
    """The first import, watched; level 1 of it played; the reload finds it again."""
    game.wait_for("MainScene")
    files = sorted(os.path.join(photos, name) for name in os.listdir(photos))
    give_photos(page, files)
    watch_workers(page)
    game.wait_for("ImportScene", seconds=10)
    seen = set()
    made, line = wait_for_import(page, game, 1, lambda: seen.add(progress_line(game)))
    game.screenshot(os.path.join(work, "made.png"))
    print("the page logged", line, "; progress seen:", sorted(seen - {""}))
    # A photo may give way to the others under some seeds; the line's form is fixed.
    logged = json.loads(line)
    if (list(logged) != ["event", "photos", "levels", "refused"] or logged["event"] != "import"
            or logged["photos"] != len(files) or logged["levels"] != 8):
        raise Failure("the import logged %s, not a package of %d files" % (line, len(files)))
    if not any(t.startswith("photo ") and " of " in t for t in seen):
        raise Failure("no progress was shown while the worker ran")
    if game.store("unlocked_classic%d1" % OWN) != 1:
        raise Failure("level 1 of the new package is not open")
    game.tap(PLAY)
    game.wait_for("WorldSelectionScene")
    close_alerts(game)
    play_level_one(game, work)
    stars = game.store(STAR_KEY)
    if stars < 1:
        raise Failure("level 1 of your photos gave no stars")
    page.wait_until("Module.deviceFiles.saveState === 'saved' && !Module.deviceFiles.syncing", 20)
    plist = package_bytes(page)

    requests_before = len(page.events("Network.requestWillBeSent"))
    game = reload(page, site)
    again = package_bytes(page)
    if again != plist:
        raise Failure("the package is not the same after a reload: %s bytes, then %s" % (
            plist and len(plist), again and len(again)))
    if game.store(STAR_KEY) != stars:
        raise Failure("the stars of your photos were lost over a reload")
    open_classic_packages(game)
    game.tap(PACKAGE_PAGE)
    game.wait_for("LevelSelectionScene")
    game.tap(centre(level_one_tile(game.main_layer())))
    close_alerts(game)
    game.wait_for("GameScene")
    game.screenshot(os.path.join(work, "own-level-again.png"))
    fetched = [e["request"]["url"] for e in page.events("Network.requestWillBeSent")
               [requests_before:]]
    missing = [e["response"]["url"] for e in page.events("Network.responseReceived")
               if e["response"]["status"] >= 400]
    if missing:
        raise Failure("files the site lacks were asked for: %s" % missing[:5])
    print("after the reload the page fetched %d files, none missing" % len(fetched))
    return stars, plist


def cancel_half_way(page, game, site, photos, stars, plist, work):
    """A second import cancelled once a photo is made: nothing changes, over a reload too."""
    files = sorted(os.path.join(photos, name) for name in os.listdir(photos))
    give_photos(page, files)
    game.wait_for("ImportScene", seconds=10)
    tapped = []

    def cancel_once_running():
        if not tapped and progress_line(game):
            game.screenshot(os.path.join(work, "progress.png"))
            tapped.append(progress_line(game))
            game.tap(CANCEL)

    cancelled, line = wait_for_import(page, game, 2, cancel_once_running)
    print("cancelled at %r; the page logged %s" % (tapped, line))
    if not tapped or cancelled["levels"] != 0:
        raise Failure("the import was not cancelled half-way: %s" % line)
    if "cancelled: nothing changed" not in labels(game):
        raise Failure("the screen does not say the import was cancelled: %s" % labels(game))
    if package_bytes(page) != plist or game.store(STAR_KEY) != stars:
        raise Failure("a cancelled import changed the package or its stars")
    game = reload(page, site)
    if package_bytes(page) != plist or game.store(STAR_KEY) != stars:
        raise Failure("after a cancelled import and a reload the package or its stars changed")
    return game


def worker_missing(page, game, site, photos, stars, plist):
    """The worker's WebAssembly not to be had (the first import offline, a server without it):
    the import ends at once, says so, and changes nothing."""
    site.missing = {"corvana_import.wasm"}
    try:
        give_photos(page, sorted(os.path.join(photos, name) for name in os.listdir(photos)))
        game.wait_for("ImportScene", seconds=10)
        ended, line = wait_for_import(page, game, 3)
    finally:
        site.missing = set()
    print("without the worker's WebAssembly the page logged %s; the screen says %s" % (
        line, labels(game)))
    failed = []
    if ended["levels"] != 0 or "the import failed: nothing changed" not in labels(game):
        failed.append("an import without its worker did not end as failed: %s" % line)
    if package_bytes(page) != plist or game.store(STAR_KEY) != stars:
        failed.append("an import without its worker changed the package or its stars")
    return failed


def png(width, height):
    rows = b"".join(b"\0" + b"\x80" * (3 * width) for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def broken_files(page, game, photos, work):
    """One good photo among a tiny picture, a truncated photo and a text: each is named."""
    folder = os.path.join(work, "broken")
    os.makedirs(folder)
    good = os.path.join(photos, sorted(n for n in os.listdir(photos) if n.endswith(".jpg"))[0])
    shutil.copy(good, os.path.join(folder, "good.jpg"))
    with open(good, "rb") as f:
        data = f.read()
    broken = {"cut.jpg": data[:len(data) // 3], "notes.jpg": b"shopping: milk, eggs\n",
              "tiny.png": png(40, 30)}
    for name, content in broken.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
    give_photos(page, sorted(os.path.join(folder, name) for name in os.listdir(folder)))
    game.wait_for("ImportScene", seconds=10)
    _, line = wait_for_import(page, game, 4)
    game.screenshot(os.path.join(work, "refused.png"))
    shown = labels(game)
    print("the page logged %s; the screen says %s" % (line, shown))
    lines = {name: next((t for t in shown if t.startswith(name + ": ")), None) for name in broken}
    failed = ["%s is not named with its reason" % name for name, text in lines.items() if not text]
    if '"refused":3' not in line:
        failed.append("the page logged %s, not three refused" % line)
    return failed


def chooser_opens(chromium, site, work):
    """With no package made, "+" on the package screen opens the browser's file chooser (in a
    browser of its own: a chooser held open keeps the tab's input, and a tab of the same
    browser would hold the storage a while after it closes)."""
    browser = Browser(chromium)
    try:
        page, game = game_page(browser, site)
        return chooser_faults(page, game, work)
    finally:
        browser.close()


def chooser_opened(page, game, before):
    """Whether tapping `before`'s last point opens the file chooser, `before` having brought
    the game there."""
    page.call("Page.enable")
    page.call("Page.setInterceptFileChooserDialog", {"enabled": True})
    seen = len(page.events("Page.fileChooserOpened"))
    before()
    game.send("wait 0.5")
    page.wait_until("true", 1)
    return len(page.events("Page.fileChooserOpened")) > seen


def new_photos_ask_first(page, game, work):
    """With a package made, the "+" of its page asks first; "start" opens the file chooser.
    The refused folder before made no package: its screen has "back" alone, to the main menu,
    and the package screen opens on the page last chosen, the package's."""
    game.tap(BACK_ALONE)
    open_classic_packages(game)
    game.screenshot(os.path.join(work, "own-tile.png"))
    game.tap(NEW_PHOTOS)
    game.wait_for("ImportScene")
    asked = "its stars start afresh" in labels(game)
    if not chooser_opened(page, game, lambda: game.tap(PLAY)):  # "start"
        return ["\"start\" after \"+\" opened no file chooser (asked first: %s)" % asked]
    return [] if asked else ["\"+\" on the package's page did not say its stars start afresh"]


def chooser_faults(page, game, work):
    open_classic_packages(game)
    for _ in range(2):  # from package 1 by the end page round to the last package
        game.tap(LEFT_ARROW)
        game.send("wait 1")
    game.screenshot(os.path.join(work, "plus.png"))
    if "tap to choose photos" not in labels(game):
        return ["the package screen shows no \"tap to choose photos\": %s" % labels(game)]
    if not chooser_opened(page, game, lambda: game.tap(PACKAGE_PAGE)):
        return ["tapping \"+\" opened no file chooser"]
    return []


# The site's files the service worker keeps under import/.
KEPT_IMPORT_FILES = """caches.keys()
  .then((names) => Promise.all(names.map((name) => caches.open(name).then((c) => c.keys()))))
  .then((lists) => lists.flat().map((r) => r.url).filter((u) => u.includes('/import/')))"""


def offline_after_one_use(chromium, site, photos):
    """With the service worker: nothing of the import is kept before photos are chosen; after
    one import its files are, and an import runs with the network gone (a browser of its own,
    as the page runs on its own clock here)."""
    browser = Browser(chromium)
    files = sorted(os.path.join(photos, name) for name in os.listdir(photos))
    failed = []
    try:
        page = browser.new_page()
        prepare(page)
        page.call("Runtime.enable")
        url = site.url + "index.html?lang=en&seed=11"
        open_game(page, url)
        if not page.wait_until("!!navigator.serviceWorker.controller", 30):
            return ["the service worker did not take the page"]
        early = page.evaluate(KEPT_IMPORT_FILES)
        if early:
            failed.append("the import's files were kept before photos were chosen: %s" % early)
        for count, network in ((1, "online"), (2, "offline")):
            if network == "offline":
                page.call("Network.enable")
                page.call("Network.emulateNetworkConditions", {
                    "offline": True, "latency": 0, "downloadThroughput": -1,
                    "uploadThroughput": -1})
                page.evaluate("window.corvana.ready = false")
                open_game(page, url)
            give_photos(page, files)
            deadline = time.time() + IMPORT_SECONDS
            while len(console_imports(page)) < count and time.time() < deadline:
                time.sleep(0.2)
            done = console_imports(page)
            print("%s: %s; kept: %s" % (network, done[-1:], page.evaluate(KEPT_IMPORT_FILES)))
            if len(done) < count or '"levels":8' not in done[-1]:
                failed.append("no package was made %s" % network)
                break
    finally:
        browser.close()
    return failed


def main():
    site_dir, chromium, classes, assets, make_photos, work = sys.argv[1:7]
    require(classes, assets, CLASSIC_ROAD + ["ImportScene"])
    if not os.path.isfile(os.path.join(site_dir, "import", "import_worker.js")):
        skip("no web build with the photo import in %s (make web)" % site_dir)
    if not shutil.which(chromium):
        skip("no Chromium (%s)" % chromium)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    photos = os.path.join(work, "photos")
    subprocess.run([make_photos, assets, photos], check=True, stdout=subprocess.DEVNULL)
    site = Site(site_dir)
    browser = Browser(chromium)
    failed = []
    try:
        failed += chooser_opens(chromium, site, work)
        failed += offline_after_one_use(chromium, site, photos)
        page, game = game_page(browser, site)
        stars, plist = make_and_play(page, game, site, photos, work)
        game = cancel_half_way(page, game, site, photos, stars, plist, work)
        failed += worker_missing(page, game, site, photos, stars, plist)
        failed += broken_files(page, game, photos, work)
        foreign = foreign_requests(page, site)
        if foreign:
            failed.append("the page asked beyond its site: %s" % foreign[:5])
        failed += new_photos_ask_first(page, game, work)
    except Failure as failure:
        failed.append(str(failure))
    finally:
        browser.close()
        site.shutdown()
    return exit_status(failed)


if __name__ == "__main__":
    sys.exit(main())
