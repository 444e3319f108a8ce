"""SIGKILL at random moments of headless classic levels, then the store must hold up: it opens,
passes PRAGMA integrity_check, keeps every value reported before the last flush event, and no
star, best score, unlock or played mark ever goes down.

Several chains run side by side, each its own data folder played again and again; a third of
the kills are aimed at the level result, where the progress is written.

usage: kill_run.py CORVANA ASSETS CLASSES WORKDIR [KILLS] [CHAINS]"""
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from corvana_client import (CLASSIC_ROAD, Failure, Game, alert_buttons, centre,  # noqa: E402
                            differences_to_find, level_one_tile, require)

# What a finished level of package 1 leaves; each only ever grows.
WATCHED = ["star_classic11", "score_classic11", "unlocked_classic12", "played_classic_w_l11"]
GROWING = re.compile(r"^(star_|score_classic|score_mm|score_challenge|unlocked_|played_)")


class Run:
    """One launch of the game, killed by a timer or at a moment the driver picks."""

    def __init__(self, binary, assets, data, events, seed):
        self.events = events
        self.game = Game(binary, ["--headless", "--assets", assets, "--data", data, "--lang",
                                  "en", "--seed", str(seed), "--events", events])
        self.killed = threading.Event()
        self.lock = threading.Lock()
        self.timers = []
        self.reported = []  # (flush events seen when answered, key, value)

    def kill_after(self, seconds):
        def kill():
            with self.lock:
                if self.game.process.poll() is None:
                    self.killed.set()
                    self.game.process.send_signal(signal.SIGKILL)
        timer = threading.Timer(seconds, kill)
        timer.daemon = True
        self.timers.append(timer)
        timer.start()

    def kill_now(self):
        self.kill_after(0)
        self.game.process.wait(timeout=60)

    def disarm(self):
        with self.lock:
            for timer in self.timers:
                timer.cancel()

    def flushes(self):
        try:
            with open(self.events, encoding="utf-8", errors="replace") as f:
                return sum(1 for line in f if '"type":"flush"' in line.replace(" ", ""))
        except FileNotFoundError:
            return 0

    def report_store(self):
        for key in WATCHED:
            value = self.game.store(key)
            self.reported.append((self.flushes(), key, value))


def play_level(run, rng, aim_at_result):
    game = run.game
    game.wait_for("MainScene")
    run.report_store()
    game.tap((490, 380))  # "play"
    game.wait_for("GameSelectionScene")
    game.tap((490, 380))  # "classic"
    game.wait_for("WorldSelectionScene")
    for _ in range(3):
        buttons = alert_buttons(game.main_layer())
        if not buttons:
            break
        game.tap(centre(buttons[0]))
        game.send("wait 0.5")
    game.tap((400, 240))
    game.wait_for("LevelSelectionScene")
    game.tap(centre(level_one_tile(game.main_layer())))
    for photo in (1, 2, 3):
        game.wait_for("GameScene")
        for _ in range(10):
            points = differences_to_find(game.main_layer())
            if not points:
                break
            # Dawdling now and then makes some plays score lower than the best.
            game.send("wait %.2f" % rng.choice([0.2, 0.2, 0.5, 2.0]))
            game.tap(points[0])
        game.wait_for("ClearScene")
        game.send("wait 2.5")
        if photo == 3 and aim_at_result:
            # The result screen writes as it opens: a kill within a few frames of the tap.
            run.kill_after(rng.uniform(0.0, 0.05))
        game.tap((760, 70))  # "next"
    game.wait_for("ClassicOrMMModeResultScene")
    run.report_store()
    if aim_at_result:
        run.kill_now()


def read_store(path):
    """Opens the store as the next launch would; answers (integrity, {key: value})."""
    if not os.path.exists(path):
        return "ok", {}
    db = sqlite3.connect(path)
    try:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        values = dict(db.execute("SELECT key, value FROM settings").fetchall())
    except sqlite3.DatabaseError as error:
        return "error: %s" % error, {}
    finally:
        db.close()
    return integrity, values


class Chain:
    def __init__(self, index, args, kills):
        self.binary, self.assets, work = args
        self.dir = os.path.join(work, "chain%d" % index)
        self.data = os.path.join(self.dir, "data")
        self.rng = random.Random(1000 + index)
        self.kills_wanted = kills
        self.kills = 0
        self.completed = 0
        self.failures = []
        self.longest = None  # wall seconds a whole run takes
        self.final = {}  # the store after the last run

    def fail(self, what):
        self.failures.append("%s run %d: %s" % (os.path.basename(self.dir),
                                                self.kills + self.completed, what))

    def once(self, before):
        events = os.path.join(self.dir, "events.jsonl")
        if os.path.exists(events):
            os.remove(events)
        run = Run(self.binary, self.assets, self.data, events, self.rng.randrange(1 << 30))
        # The first run of a chain is never killed: it learns how long a whole run takes.
        calibrating = self.longest is None
        aim_at_result = not calibrating and self.rng.random() < 1 / 3
        if not calibrating and not aim_at_result:
            run.kill_after(self.rng.uniform(0.02, self.longest))
        started = time.monotonic()
        try:
            play_level(run, self.rng, aim_at_result and not calibrating)
            run.disarm()
            if not run.killed.is_set():
                code = run.game.close()
                # A run that outran its timer shows runs got faster: aim within the quickest.
                took = time.monotonic() - started
                self.longest = took if calibrating else min(self.longest, took)
                if code != 0:
                    self.fail("exited with %d" % code)
        except (Failure, BrokenPipeError, OSError, ValueError) as failure:
            if not run.killed.is_set():
                self.fail("the game failed without a kill: %s" % failure)
        run.disarm()
        code = run.game.process.wait(timeout=60)
        if calibrating and self.longest is None:
            self.longest = time.monotonic() - started
        if run.killed.is_set():
            self.kills += 1
            if code != -signal.SIGKILL:
                self.fail("ended with %d before its kill" % code)
        else:
            self.completed += 1

        integrity, after = read_store(os.path.join(self.data, "settings.sqlite"))
        if integrity != "ok":
            self.fail("integrity check: %s" % integrity)
            return after
        last_flush = run.flushes()
        for seen, key, value in run.reported:
            if seen < last_flush and after.get(key, 0) < value:
                self.fail("%s was %d before a flush, %d after the kill" %
                          (key, value, after.get(key, 0)))
        for key, value in before.items():
            if GROWING.match(key) and after.get(key, 0) < value:
                self.fail("%s went down from %d to %d" % (key, value, after.get(key, 0)))
        return after

    def run(self):
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        while self.kills < self.kills_wanted and len(self.failures) < 5:
            try:
                self.final = self.once(self.final) or self.final
            except Exception as error:  # a broken chain is a failure, not a silent thread
                self.fail("the driver broke: %r" % error)
                return


def main():
    binary, assets, classes, work = sys.argv[1:5]
    kills = int(sys.argv[5]) if len(sys.argv) > 5 else 200
    chains = int(sys.argv[6]) if len(sys.argv) > 6 else 5
    require(classes, assets, CLASSIC_ROAD)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    share = [kills // chains + (1 if i < kills % chains else 0) for i in range(chains)]
    runners = [Chain(i, (binary, assets, work), share[i]) for i in range(chains)]
    threads = [threading.Thread(target=c.run) for c in runners]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    failures = [f for c in runners for f in c.failures]
    print("kills: %d, runs played to the end: %d" % (sum(c.kills for c in runners),
                                                    sum(c.completed for c in runners)))
    for c in runners:
        print("%s: %s" % (os.path.basename(c.dir),
                          json.dumps({k: c.final.get(k, 0) for k in WATCHED})))
    # A chain that never finished a level proves nothing about the writes at its end.
    if not any(c.final.get("played_classic_w_l11", 0) for c in runners):
        failures.append("no chain ever finished the level")
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
