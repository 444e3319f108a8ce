"""Soak under the sanitizers: endless mode for many photos through the automation driver, with
the resident memory sampled every 100 photos, then a long monkey run. Fails on any sanitizer
report, a crash, or resident memory growing by more than 5 % from photo 100 to the last.

usage: soak.py CORVANA ASSETS WORKDIR [--photos N] [--events N] [--seed N]"""
import argparse
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from corvana_client import Failure, Game, centre, differences_to_find, walk  # noqa: E402

MAX_GROWTH = 0.05
SAMPLE_EVERY = 100
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:|"
                              r"SUMMARY: \w+Sanitizer")
NEXT_BUTTON = (760, 70)  # the interstitial's "next"
ENDLESS_ITEM = (468, 100)  # on the mode selection
PLAY_ITEM = (490, 380)  # on the main menu
MIDDLE = 400
RIGHT_PHOTO_SHIFT = 390  # from the left photo's origin (20, 50) to the right one's (410, 50)
RIGHT_PHOTO_TAG, MASK_TAG = 682, 686
STEP = 0.1  # seconds of game time between two looks at the screen
TIME_LIMIT = 3 * 3600  # wall seconds for either run; each takes a quarter of an hour


class SoakGame(Game):
    """The e2e client with the game's standard error kept in a file, to be searched afterwards."""

    def __init__(self, binary, args, env, stderr):
        self.process = subprocess.Popen([binary, "--script", "-"] + args, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=stderr, text=True, env=env,
                                        bufsize=1)

    def until(self, condition, what, seconds=30):
        """Runs frames until `condition()` holds; answers its value."""
        for _ in range(int(seconds / STEP)):
            value = condition()
            if value:
                return value
            self.send("wait %g" % STEP)
        raise Failure("%s did not happen; the screen is %s" % (what, self.scene()))

    def resident_kib(self):
        with open("/proc/%d/status" % self.process.pid, encoding="ascii") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise Failure("no VmRSS for the game's process")


def sanitizer_env():
    return dict(os.environ, SDL_AUDIODRIVER="dummy", LANG="en_US.UTF-8", LP_NUM_THREADS="0",
                ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0",
                UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")


def sanitizer_reports(log_path):
    with open(log_path, encoding="utf-8", errors="replace") as log:
        return [line.rstrip() for line in log if SANITIZER_REPORT.search(line)]


def unlock_endless(data):
    """Endless mode opens once level 8 of every package is played in classic mode."""
    os.makedirs(data)
    with sqlite3.connect(os.path.join(data, "settings.sqlite")) as db:
        db.execute("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
        db.executemany("INSERT INTO settings VALUES (?, 1)",
                       [("played_classic_w_l%d8" % world,) for world in range(1, 16)])


def next_button_ready(game):
    """The interstitial's "next" is enabled and has come to rest: the menu slides in elastically
    and overshoots on its way."""
    for node in walk(game.main_layer()):
        if node["class"].startswith("MenuItem") and node.get("enabled"):
            x, y = centre(node)
            if abs(x - NEXT_BUTTON[0]) < 0.5 and abs(y - NEXT_BUTTON[1]) < 0.5:
                return True
    return False


def where_to_tap(screen):
    """The first difference left; under the mask the right photo takes no taps, so a difference
    shown there is tapped at its place on the left photo (mirrored when the right one is)."""
    points = differences_to_find(screen)
    if not points:
        return None
    x, y = points[0]
    by_tag = {child["tag"]: child for child in screen["children"]}
    if x > MIDDLE and MASK_TAG in by_tag:
        x = 2 * MIDDLE - x if by_tag[RIGHT_PHOTO_TAG]["flipX"] else x - RIGHT_PHOTO_SHIFT
    return (x, y)


def clear_photo(game, photo):
    game.until(lambda: game.scene() == "GameScene", "photo %d" % photo)
    point = game.until(lambda: where_to_tap(game.main_layer()),
                       "the differences of photo %d" % photo)
    for _ in range(10):
        game.tap(point)
        point = where_to_tap(game.main_layer())
        if not point:
            return
    raise Failure("photo %d: the differences did not all count as found" % photo)


def endless_run(binary, assets, work, photos, seed):
    data = os.path.join(work, "data")
    unlock_endless(data)
    log_path = os.path.join(work, "endless.stderr")
    samples = {}
    started = time.monotonic()
    with open(log_path, "w", encoding="utf-8") as log:
        game = SoakGame(binary, ["--headless", "--assets", assets, "--data", data, "--lang", "en",
                                 "--seed", str(seed)], sanitizer_env(), log)
        # A game that stops answering is killed, so its last answer fails the run.
        watchdog = threading.Timer(TIME_LIMIT, game.process.kill)
        watchdog.start()
        try:
            game.until(lambda: game.scene() == "MainScene", "the main menu")
            game.send("wait 1.5")  # the menu flies in
            game.tap(PLAY_ITEM)
            game.until(lambda: game.scene() == "GameSelectionScene", "the mode selection")
            game.send("wait 1.5")
            game.tap(ENDLESS_ITEM)
            for photo in range(1, photos + 1):
                clear_photo(game, photo)
                game.until(lambda: game.scene() == "ClearScene", "photo %d's interstitial" % photo)
                game.until(lambda: next_button_ready(game), "photo %d's next button" % photo)
                if photo % SAMPLE_EVERY == 0:
                    samples[photo] = game.resident_kib()
                    print("photo %4d: VmRSS %d KiB, %.0f s" %
                          (photo, samples[photo], time.monotonic() - started), flush=True)
                game.tap(NEXT_BUTTON)
            code = game.close()
        except (Failure, BrokenPipeError) as failure:
            died = game.process.poll()
            game.process.kill()
            game.process.wait()
            failed = ["endless: %s" % failure] + sanitizer_reports(log_path)
            if died is not None:
                failed.append("endless: corvana exited with %d" % died)
            return failed
        finally:
            watchdog.cancel()
    print("endless: %d photos in %.0f s, exit %d" % (photos, time.monotonic() - started, code))
    failed = sanitizer_reports(log_path)
    if code != 0:
        failed.append("endless: corvana exited with %d" % code)
    first, last = SAMPLE_EVERY, max(samples, default=0)
    if first in samples and last > first:
        growth = samples[last] / samples[first] - 1
        print("endless: VmRSS %d KiB at photo %d, %d KiB at photo %d: %+.2f %%" %
              (samples[first], first, samples[last], last, 100 * growth))
        if growth > MAX_GROWTH:
            failed.append("endless: resident memory grew by %.2f %%" % (100 * growth))
    return failed


def monkey_run(binary, assets, work, events, seed):
    log_path = os.path.join(work, "monkey.stderr")
    started = time.monotonic()
    with open(log_path, "w", encoding="utf-8") as log:
        try:
            code = subprocess.call([binary, "--headless", "--assets", assets, "--data",
                                    os.path.join(work, "monkey-data"), "--monkey", str(events),
                                    "--seed", str(seed)], env=sanitizer_env(), stderr=log,
                                   timeout=TIME_LIMIT)
        except subprocess.TimeoutExpired:
            return ["monkey: no end after %d s" % TIME_LIMIT] + sanitizer_reports(log_path)
    print("monkey: %d events in %.0f s, exit %d" % (events, time.monotonic() - started, code))
    failed = sanitizer_reports(log_path)
    if code != 0:
        failed.append("monkey: corvana exited with %d" % code)
    return failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("assets")
    parser.add_argument("work")
    parser.add_argument("--photos", type=int, default=1000)
    parser.add_argument("--events", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.assets, "w1.plist")):
        print("FAILED: no content pack in " + args.assets)
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    failed = endless_run(args.binary, args.assets, args.work, args.photos, args.seed)
    failed += monkey_run(args.binary, args.assets, args.work, args.events, args.seed)
    for what in failed:
        print("FAILED: " + what)
    print("soak: " + ("FAILED" if failed else "passed") + "; logs in " + args.work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
