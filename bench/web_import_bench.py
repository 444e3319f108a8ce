"""The "your photos" import in headless Chromium beside the desktop import of the same photos:
24 photos of 12 megapixels made from the content pack's own pictures (tests/pack/photos'
make_import_photos, enlarged with libjpeg-turbo's DCT scaling, each of four turns), given to
the page's file input, against `corvana-pack import --jobs 1` (the worker runs on one core).
Also the worker's memory at its peak (its WebAssembly memory, which only grows), the game's
frame interval on the import's screen while the worker runs against the main menu's before,
and whether anything of the worker was fetched before photos were given. Prints one JSON
object.

usage: web_import_bench.py SITE CHROMIUM CORVANA_PACK ASSETS MAKE_IMPORT_PHOTOS"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from chromium import Browser  # noqa: E402
from web_test import Site, open_game, prepare  # noqa: E402
from your_photos_test import console_imports, give_photos  # noqa: E402

PHOTOS = 24
# 370 px pictures, doubled three times and then by 1.5: 4440 px, cut to 4000 × 3000.
STEPS = ["16/8", "16/8", "16/8", "12/8"]
CROP = "4000x3000+220+720"
TURNS = [[], ["-flip", "horizontal"], ["-flip", "vertical"], ["-rotate", "180"]]
FRAME_SECONDS = 3
IMPORT_SECONDS = 1200

# Frame intervals (ms) of the page's animation frames for `seconds`, or until the import's line.
FRAMES = """(seconds) => new Promise((resolve) => {
  const intervals = [];
  let last = performance.now();
  const end = last + seconds * 1000;
  const frame = (now) => {
    intervals.push(now - last);
    last = now;
    if (now < end && !window.__imported) requestAnimationFrame(frame); else resolve(intervals);
  };
  requestAnimationFrame(frame);
})"""


def run(command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout


def twelve_megapixel_photos(make_photos, assets, folder):
    sources = os.path.join(folder, "sources")
    subprocess.run([make_photos, assets, sources], check=True, stdout=subprocess.DEVNULL)
    pictures = sorted(n for n in os.listdir(sources) if n.endswith(".jpg"))
    out = os.path.join(folder, "photos")
    os.makedirs(out)
    made = []
    for index in range(PHOTOS):
        name = pictures[index % len(pictures)]
        with open(os.path.join(sources, name), "rb") as f:
            data = f.read()
        for step in STEPS:
            pixels = subprocess.run(["djpeg", "-scale", step, "-dct", "float"], input=data,
                                    check=True, stdout=subprocess.PIPE).stdout
            data = subprocess.run(["cjpeg", "-quality", "92"], input=pixels, check=True,
                                  stdout=subprocess.PIPE).stdout
        turn = TURNS[index // len(pictures) % len(TURNS)]
        data = subprocess.run(["jpegtran", "-crop", CROP] + turn, input=data, check=True,
                              stdout=subprocess.PIPE).stdout
        path = os.path.join(out, "photo%02d.jpg" % index)
        with open(path, "wb") as f:
            f.write(data)
        made.append(path)
    return out, made


def desktop_import(corvana_pack, photos, folder):
    pack = os.path.join(folder, "pack")
    start = time.time()
    subprocess.run([corvana_pack, "import", photos, pack, "--package", "3", "--jobs", "1"],
                   check=True, stdout=subprocess.DEVNULL)
    return time.time() - start


def browser_import(site_dir, chromium, files):
    site = Site(site_dir)
    browser = Browser(chromium)
    try:
        page = browser.new_page()
        prepare(page)
        page.call("Runtime.enable")
        game = open_game(page, site.url + "index.html?lang=en&seed=11&draweveryframe=1")
        page.wait_until("window.corvana.command('scene') === %s" % json.dumps('ok "MainScene"'), 30)
        time.sleep(3)  # the menu in, the service worker's first fetches past
        worker_fetched = page.evaluate(
            "performance.getEntriesByType('resource').some((e) => e.name.includes('/import/'))")
        idle = page.evaluate("(%s)(%d)" % (FRAMES, FRAME_SECONDS), timeout=60)
        start = time.time()
        give_photos(page, files)
        page.evaluate("""(() => { const log = console.log; console.log = (...a) => {
          if (String(a[0]).startsWith('{"event":"import"')) window.__imported = true;
          log(...a); }; })()""")
        busy = page.evaluate("(%s)(%d)" % (FRAMES, IMPORT_SECONDS), timeout=IMPORT_SECONDS + 60)
        while not console_imports(page) and time.time() - start < IMPORT_SECONDS:
            time.sleep(0.05)
        seconds = time.time() - start
        line = console_imports(page)[-1]
        memory = [e["args"][0].get("value", "") for e in page.events("Runtime.consoleAPICalled")
                  if "MB of memory" in str(e["args"][0].get("value", ""))]
        del game
        return seconds, json.loads(line), idle, busy, worker_fetched, memory
    finally:
        browser.close()
        site.shutdown()


def mean(values):
    return sum(values) / len(values)


def main():
    site, chromium, corvana_pack, assets, make_photos = sys.argv[1:6]
    folder = tempfile.mkdtemp(prefix="corvana-web-import-bench-")
    try:
        photos, files = twelve_megapixel_photos(make_photos, assets, folder)
        desktop = desktop_import(corvana_pack, photos, folder)
        web, line, idle, busy, fetched_early, memory = browser_import(site, chromium, files)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    heap = int(memory[-1].split("took ")[1].split(" MB")[0]) if memory else None
    print(json.dumps({
        "photos": len(files), "imported": line, "web_import_s": web, "desktop_import_s": desktop,
        "worker_peak_mb": heap, "idle_frame_ms": mean(idle[1:]),
        "import_frame_ms": mean(busy[1:]), "import_frame_max_ms": max(busy[1:]),
        "worker_fetched_before_photos": fetched_early}))


if __name__ == "__main__":
    main()
