"""Writes first_screen_functions.txt: the game's functions that run from a cold page to the main
menu resting a few seconds: on a phone (3 device pixels a CSS px, touch) with the page's own
frames, on a plain window under automation (as the tests drive it), on a return visit in
Chinese, and with several seeds.
The web build puts them in corvana.wasm and the rest in corvana.deferred.wasm. Run it after a
change to what the first screen does (`make web` first); a function it misses still works, the
page then waits for the rest of the game at its first call.

usage: profile_first_screen.py [BUILD_WEB]   (default: build-web)"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from chromium import Browser  # noqa: E402
from web_test import Site, open_game, prepare  # noqa: E402

LIST = os.path.join(HERE, "first_screen_functions.txt")
# The main menu flies in meanwhile, while the rest of the game is on its way.
RESTING_SECONDS = 5
# The instrumented game's record: one entry a function, written into memory it is given.
PROFILE = """(() => {
  const asm = Module.asm;
  const memory = Object.values(asm).find((v) => v instanceof WebAssembly.Memory);
  const pages = 64;
  const base = memory.grow(pages) * 65536;
  const size = asm.__write_profile(base, pages * 65536);
  const bytes = new Uint8Array(memory.buffer, base, size);
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(text);
})()"""
KEEPING = "Keeping functions: "
# (the page's address, its device pixels a CSS px); each visit in the same browser. The seeds
# vary the menu's photo and its tilt (a turned quad is drawn another way).
SEEDS = range(9, 13)
VISITS = [("index.html?lang=en", 3), ("index.html?automation&lang=en", 1),
          ("index.html?lang=zh", 1)] + [
              ("index.html?lang=en&seed=%d" % seed, 3) for seed in SEEDS]
MENU_SHOWN = ("!!(window.corvana && window.corvana.ready) && "
              "window.corvana.command('scene') === 'ok \"MainScene\"'")


def profiles(site_dir, work):
    site = Site(site_dir)
    browser = Browser("chromium")
    written = []
    try:
        # The later visits find the first one's saved folder and open the store sooner.
        for visit, (address, density) in enumerate(VISITS):
            page = browser.new_page()
            prepare(page)
            page.call("Emulation.setDeviceMetricsOverride",
                      {"width": 844, "height": 390, "deviceScaleFactor": density, "mobile": True})
            if "automation" in address:
                game = open_game(page, site.url + address)
                game.wait_for("MainScene")
                game.send("wait %d" % RESTING_SECONDS)
            else:
                page.call("Page.navigate", {"url": site.url + address})
                if not page.wait_until(MENU_SHOWN):
                    raise SystemExit("profile_first_screen: the main menu did not appear")
                time.sleep(RESTING_SECONDS)
            path = os.path.join(work, "profile%d" % visit)
            with open(path, "wb") as f:
                f.write(base64.b64decode(page.evaluate(PROFILE)))
            written.append(path)
    finally:
        browser.close()
        site.shutdown()
    return written


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web")
    whole = os.path.join(build, "host", "web", "corvana.whole.wasm")
    instrumented = os.path.join(build, "host", "web", "corvana.instrumented.wasm")
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        shutil.copytree(os.path.join(build, "site"), site, copy_function=os.link)
        # The compressed copies are the split game's; the page takes the recording one plain.
        for name in os.listdir(site):
            if name.startswith("corvana.") and name.endswith((".wasm", ".br", ".gz")):
                os.remove(os.path.join(site, name))
        shutil.copyfile(instrumented, os.path.join(site, "corvana.wasm"))
        merged = os.path.join(work, "merged")
        subprocess.run(["wasm-split", "--merge-profiles", *profiles(site, work), "-o", merged],
                       check=True)
        split = subprocess.run(
            ["wasm-split", "--enable-mutable-globals", "--verbose", "--profile=" + merged, whole,
             "-o1", os.path.join(work, "primary.wasm"), "-o2", os.path.join(work, "rest.wasm")],
            check=True, capture_output=True, text=True)
    kept = next(line[len(KEEPING):] for line in split.stdout.splitlines()
                if line.startswith(KEEPING))
    names = kept.split(", ")
    with open(LIST, "w", encoding="utf-8") as f:
        f.write("".join(name + "\n" for name in names))
    print("%s: %d functions" % (LIST, len(names)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
