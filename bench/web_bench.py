"""The web build's figures beside the desktop host's, in headless Chromium on this machine:
the first frame of the main menu from a cold start (as it is, at 4x CPU throttling, and on a
slow mobile link at 4x CPU), the bytes on the wire for it, and a frame of the play screen.
Prints one JSON object (seconds and bytes).

usage: web_bench.py SITE CHROMIUM CORVANA ASSETS [ROUNDS]"""
import json
import os
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from chromium import Browser  # noqa: E402
from corvana_client import Game, open_classic_level_one  # noqa: E402
from web_test import Site, WebGame, open_game, prepare  # noqa: E402

FRAMES = 120

# Polled in the page until the main menu's first frame is out: the time from the navigation's
# start to that frame, the bytes of the fetches started by then, and when each stage of the
# launch ended (the page's "corvana-" marks, in seconds).
MENU_PROBE = """(() => {
  if (!(window.corvana && window.corvana.ready)) return null;
  const frame = performance.getEntriesByName("corvana-first-frame")[0];
  if (!frame || window.corvana.command("scene") !== 'ok "MainScene"') return null;
  const entries = performance.getEntriesByType("navigation")
      .concat(performance.getEntriesByType("resource"))
      .filter((e) => e.startTime <= frame.startTime);
  const bytes = entries.reduce((sum, e) => sum + (e.transferSize || e.encodedBodySize || 0), 0);
  const stages = {};
  for (const mark of performance.getEntriesByType("mark")) {
    if (mark.name.startsWith("corvana-")) stages[mark.name.slice(8)] = mark.startTime / 1000;
  }
  return { seconds: frame.startTime / 1000, bytes, stages };
})()"""

# The launch's stages: the page has the game and the first screen's files ("files", "runtime":
# the game compiled and its files in place), then the game's main opens the settings store (as
# soon as the saved folder is back from IndexedDB) and the drawing surface, builds the main menu
# and draws it.
STAGES = ["files", "runtime", "main", "store", "surface", "menu", "first-frame"]


def stage_seconds(menus):
    """Each stage's median duration: from the end of the one before (of the navigation's start
    for the first) to its own end, in the order the stages end."""
    ends = {stage: statistics.median(m["stages"][stage] for m in menus) for stage in STAGES}
    durations, before = {}, 0.0
    for stage in sorted(STAGES, key=lambda stage: ends[stage]):
        durations[stage] = ends[stage] - before
        before = ends[stage]
    return durations


# A phone's slower processor, and a slow mobile link: 1.6 Mbit/s down, 750 kbit/s up, 150 ms.
SLOW_CPU = 4
SLOW_LINK = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8,
             "uploadThroughput": 750e3 / 8}


def web_first_menu(chromium, site, cpu=1, link=None):
    """A fresh browser each time: nothing cached, as on a first visit; the processor `cpu`
    times slower, the network as `link` says."""
    browser = Browser(chromium)
    try:
        page = browser.new_page()
        prepare(page)
        if cpu != 1:
            page.call("Emulation.setCPUThrottlingRate", {"rate": cpu})
        if link:
            page.call("Network.enable")
            page.call("Network.emulateNetworkConditions", link)
        page.call("Page.navigate", {"url": site.url + "index.html?lang=en"})
        deadline = time.time() + 60
        while time.time() < deadline:
            found = page.evaluate(MENU_PROBE)
            if found:
                return found
            time.sleep(0.005)
        raise RuntimeError("the main menu did not appear in the page")
    finally:
        browser.close()


def desktop_first_menu(corvana, assets):
    with tempfile.TemporaryDirectory() as data:
        start = time.perf_counter()
        game = Game(corvana, ["--headless", "--assets", assets, "--data", data, "--lang", "en"])
        try:
            while game.scene() != "MainScene":
                game.send("frames 1")
            return time.perf_counter() - start
        finally:
            game.close()


def frame_seconds(timed):
    """One drawn frame (both sides draw every frame here): FRAMES frames and a read-back, less
    the read-back alone (the read-back waits for the drawing to finish, wherever it runs)."""
    with_frames = timed("frames %d" % FRAMES)
    alone = timed("frames 0")
    return max(0.0, with_frames - alone) / FRAMES


def web_play_frame(chromium, site):
    browser = Browser(chromium)
    try:
        page = browser.new_page()
        prepare(page)
        game = open_game(page, site.url +
                         "index.html?automation&lang=en&seed=11&draweveryframe=1")
        open_classic_level_one(game)
        game.wait_for("GameScene")

        def timed(command):
            return page.evaluate("""(() => {
              const start = performance.now();
              window.corvana.command(%s);
              window.corvana.command("screenshot");
              return (performance.now() - start) / 1000;
            })()""" % json.dumps(command))
        return frame_seconds(timed)
    finally:
        browser.close()


def desktop_play_frame(corvana, assets):
    with tempfile.TemporaryDirectory() as data:
        game = Game(corvana, ["--headless", "--assets", assets, "--data", data, "--lang", "en",
                              "--seed", "11"],
                    env=dict(os.environ, CORVANA_DRAW_EVERY_FRAME="1"))
        try:
            open_classic_level_one(game)
            game.wait_for("GameScene")
            shot = os.path.join(data, "frame.png")

            def timed(command):
                start = time.perf_counter()
                game.send(command)
                game.send("screenshot " + shot)
                return time.perf_counter() - start
            return frame_seconds(timed)
        finally:
            game.close()


def main():
    site_dir, chromium, corvana, assets = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    site = Site(site_dir)
    # Round by round, so the shared machine's load weighs on both launches alike.
    menus, desktop_menus, slow_cpu, slow_link = [], [], [], []
    for _ in range(rounds):
        menus.append(web_first_menu(chromium, site))
        desktop_menus.append(desktop_first_menu(corvana, assets))
        slow_cpu.append(web_first_menu(chromium, site, cpu=SLOW_CPU))
        slow_link.append(web_first_menu(chromium, site, cpu=SLOW_CPU, link=SLOW_LINK))
    figures = {
        "web_first_menu_s": statistics.median(m["seconds"] for m in menus),
        "web_first_menu_bytes": statistics.median(m["bytes"] for m in menus),
        "web_first_menu_stages_s": stage_seconds(menus),
        "desktop_first_menu_s": statistics.median(desktop_menus),
        "web_first_menu_cpu4_s": statistics.median(m["seconds"] for m in slow_cpu),
        "web_slow_link_first_menu_s": statistics.median(m["seconds"] for m in slow_link),
        "web_slow_link_bytes": statistics.median(m["bytes"] for m in slow_link),
        "web_play_frame_s": statistics.median(
            web_play_frame(chromium, site) for _ in range(rounds)),
        "desktop_play_frame_s": statistics.median(
            desktop_play_frame(corvana, assets) for _ in range(rounds)),
    }
    site.shutdown()
    print(json.dumps(figures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
