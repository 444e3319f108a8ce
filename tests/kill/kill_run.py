"""SIGKILL at random moments of headless play: classic and expert levels, challenge runs and
versus matches of package 1. After every kill the store must hold up: it opens, passes PRAGMA
integrity_check, still holds every value that was committed before the kill (read by a
second, read-only connection while the game ran), no star, best score, unlock, played
mark or one-time flag ever goes down, and no result screen's writes are kept in part.

Several chains run side by side, each its own data folder played again and again. Some kills
are aimed at the tap that opens a result screen, whose creation writes the progress; the rest
fall anywhere in a whole run.

usage: kill_run.py CORVANA ASSETS CLASSES WORKDIR [KILLS] [CHAINS]"""
import collections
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
from corvana_client import CLASSIC_ROAD, Failure, Game, require  # noqa: E402
from roads import ROADS  # noqa: E402

SCREENS = CLASSIC_ROAD + ["ChallengeModeResultScene", "VSConfigScene", "VSModeResultScene"]
# Keys a later write may set to any value; every other key only ever grows.
REPLACED = re.compile(r"^(score_vs_left|score_vs_right|leftphoto|rightphoto|wslastpage|theme_)")
# Road weights: a challenge run is four levels long, so fewer of them.
WEIGHTS = {"classic": 2, "expert": 1, "challenge": 1, "versus": 2}
AIMED = 0.4  # share of runs killed at their result screen's writes
# A small offscreen surface: the drawing is most of a frame's cost, and the store is the same.
SURFACE = "160x96"


def stars_for(score):
    """The level result's rule: more than 40, 80 and 120 seconds left earn a star each."""
    return sum(score > limit for limit in (40, 80, 120))


def half_written(store):
    """A result screen's writes land together or not at all: a level's best score comes with
    its stars, its played flag and the next level open; a versus score with its pair."""
    problems = []
    for key, score in sorted(store.items()):
        found = re.match(r"^score_(classic|mm|vs_left)(\d+)(\d)$", key)
        if not found:
            continue
        mode, world, level = found.group(1), found.group(2), int(found.group(3))
        played, unlocked, partner = {
            "classic": ("played_classic_w_l", "unlocked_classic", "star_classic"),
            "mm": ("played_mm", "unlocked_mm", "star_mm"),
            "vs_left": ("played_vs", "unlocked_vs", "score_vs_right")}[mode]
        wanted = {"%s%s%d" % (played, world, level): 1}
        if level < 8:
            wanted["%s%s%d" % (unlocked, world, level + 1)] = 1
        if mode != "vs_left":
            wanted["%s%s%d" % (partner, world, level)] = stars_for(score)
        elif "%s%s%d" % (partner, world, level) not in store:
            problems.append("%s = %d without its %s" % (key, score, partner))
        for other, value in wanted.items():
            if store.get(other, 0) != value:
                problems.append("%s = %d, but %s = %d" % (key, score, other, store.get(other, 0)))
    return problems


def committed(path):
    """What another process sees of the store now: only committed transactions."""
    if not os.path.exists(path):
        return {}
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=5)
        try:
            return dict(db.execute("SELECT key, value FROM settings").fetchall())
        finally:
            db.close()
    except sqlite3.Error:
        return None  # caught mid-creation; the next look will do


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


def events(path):
    """The events a run wrote, up to its death; a torn last line is dropped."""
    found = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                try:
                    found.append(json.loads(line))
                except ValueError:
                    pass
    except FileNotFoundError:
        pass
    return found


class Run:
    """One launch of the game playing one road, killed by a timer or at a moment it picks."""

    def __init__(self, chain, road, seed, aim):
        self.chain = chain
        self.rng = chain.rng
        self.road = road
        self.aim = aim  # kill at the result screen's writes
        self.events = os.path.join(chain.dir, "events.jsonl")
        if os.path.exists(self.events):
            os.remove(self.events)
        self.store_path = os.path.join(chain.data, "settings.sqlite")
        # What a failure needs to be replayed: the store it started from and every command.
        if os.path.exists(self.store_path):
            shutil.copyfile(self.store_path, os.path.join(chain.dir, "before.sqlite"))
        self.transcript = ["# with failed-N.sqlite as DATA/settings.sqlite: corvana --script "
                           "failed-N.script --headless --lang en --seed %d --size %s "
                           "--assets ASSETS --data DATA" % (seed, SURFACE)]
        self.game = Game(chain.binary, ["--headless", "--assets", chain.assets, "--data",
                                        chain.data, "--lang", "en", "--seed", str(seed),
                                        "--size", SURFACE, "--events", self.events])
        post = self.game.post

        def look_and_post(command):
            self.look()
            self.transcript.append(command)
            post(command)
        self.game.post = look_and_post
        self.killed = threading.Event()
        self.lock = threading.Lock()
        self.timers = []
        # The floor every value must keep after a kill: the last committed value seen; a
        # replaceable key may also hold a value the run announced and has not seen committed.
        self.floor = dict(chain.final)
        self.pending = collections.defaultdict(list)
        self.lines_when_aimed = None
        self.failures = []

    # -- kills --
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

    def disarm(self):
        with self.lock:
            for timer in self.timers:
                timer.cancel()

    # -- what the roads tell --
    def look(self):
        """Raises the floor to what is committed now."""
        seen = committed(self.store_path)
        if seen is None:
            return
        for key, value in seen.items():
            if REPLACED.match(key):
                self.floor[key] = value
                # Writes land in the order announced: this one and those before it are done.
                if value in self.pending[key]:
                    del self.pending[key][:self.pending[key].index(value) + 1]
            elif value < self.floor.get(key, value):
                self.failures.append("%s went down to %d while the game ran" % (key, value))
            else:
                self.floor[key] = value

    def may_write(self, key, value):
        self.pending[key].append(value)

    def open_result(self, button):
        if self.aim:
            self.lines_when_aimed = len(events(self.events))
            # The tap's second frame builds the screen, and it writes as it is built.
            self.kill_after(self.rng.uniform(0.0, self.chain.timing.tap(self.road)))
        started = time.monotonic()
        self.game.tap(button)
        self.chain.timing.tapped(self.road, time.monotonic() - started)

    def result_shown(self, screen, keys, expected):
        if self.aim:
            self.kill_after(0)
            self.game.process.wait(timeout=60)
            return
        # Once the screen shows, its writes must be committed, and what it wrote must be right.
        for _ in range(20):
            seen = committed(self.store_path)
            if seen is not None:
                break
            time.sleep(0.05)
        else:
            self.failures.append("the store cannot be read at the %s result" % screen)
            return
        for key in keys:
            value = self.game.store(key)
            if seen.get(key, 0) != value:
                self.failures.append("%s is %d in the game but %d on disk at the %s result" %
                                     (key, value, seen.get(key, 0), screen))
        for key, value in expected.items():
            if seen.get(key, 0) != value:
                self.failures.append("the %s result stored %s = %d, not %d" %
                                     (screen, key, seen.get(key, 0), value))
        self.look()

    # -- after the end --
    def check(self, after):
        for key, value in self.floor.items():
            if key not in after:
                self.failures.append("%s (%d) was committed and is gone" % (key, value))
            elif REPLACED.match(key):
                allowed = {value} | set(self.pending[key])
                if after[key] not in allowed:
                    self.failures.append("%s is %d; it was %d, or about to become one of %s" %
                                         (key, after[key], value, self.pending[key]))
            elif after[key] < value:
                self.failures.append("%s went down from %d to %d" % (key, value, after[key]))

    def where_killed(self):
        """For aimed kills: how far the result button's work had gone, by its events."""
        if self.lines_when_aimed is None:
            return "before the result tap"
        since = events(self.events)[self.lines_when_aimed:]
        kinds = [e.get("type") for e in since]
        if "scene" in kinds:
            return "after the screen showed"
        if not any(e.get("type") == "effect" and e.get("file") == "click.mp3" for e in since):
            return "before the button acted"
        flushed = kinds.count("flush")
        # The flush event precedes its commit: "n" means within or after the n-th.
        return "in the writes, %d flushes" % flushed


class Timing:
    """Shared by the chains: the quickest whole run of each road, and how long the tap that
    opens a result screen takes, so kills aim within them."""

    def __init__(self):
        self.lock = threading.Lock()
        self.runs = {}
        self.taps = {}

    def run(self, road):
        with self.lock:
            return self.runs.get(road)

    def ran(self, road, seconds):
        with self.lock:
            self.runs[road] = min(seconds, self.runs.get(road, seconds))

    def tap(self, road):
        """A little past a typical tap: the writes lie inside it, late in it."""
        with self.lock:
            taps = sorted(self.taps.get(road, [0.05]))
            return 1.2 * taps[len(taps) // 2]

    def tapped(self, road, seconds):
        with self.lock:
            self.taps.setdefault(road, []).append(seconds)


class Chain:
    def __init__(self, index, args, kills, timing):
        self.binary, self.assets, work = args
        self.dir = os.path.join(work, "chain%d" % index)
        self.data = os.path.join(self.dir, "data")
        self.rng = random.Random(1000 + index)
        self.timing = timing
        self.kills_wanted = kills
        self.kills = collections.Counter()  # (road, where)
        self.completed = collections.Counter()  # road
        self.failures = []
        self.final = {}  # the store after the last run
        self.halves = set()  # results found kept in part

    def fail(self, what):
        self.failures.append("%s run %d: %s" % (os.path.basename(self.dir),
                                                sum(self.kills.values()) +
                                                sum(self.completed.values()), what))

    def once(self):
        road = self.rng.choices(sorted(WEIGHTS), [WEIGHTS[r] for r in sorted(WEIGHTS)])[0]
        longest = self.timing.run(road)
        # A road nobody has played through yet is played unkilled: it learns its length.
        aim = longest is not None and self.rng.random() < AIMED
        run = Run(self, road, self.rng.randrange(1 << 30), aim)
        if longest is not None and not aim:
            run.kill_after(self.rng.uniform(0.02, longest))
        started = time.monotonic()
        try:
            ROADS[road](run)
            run.disarm()
            if not run.killed.is_set():
                code = run.game.close()
                # A run that outran its timer shows runs got faster: aim within the quickest.
                self.timing.ran(road, time.monotonic() - started)
                if code != 0:
                    self.fail("%s exited with %d" % (road, code))
        except (Failure, BrokenPipeError, OSError, ValueError) as failure:
            if not run.killed.is_set():
                run.disarm()
                code = run.game.process.wait(timeout=60)
                self.fail("%s: the game failed without a kill (exit %s): %s; replay: %s" %
                          (road, code, failure, self.keep_for_replay(run)))
        run.disarm()
        code = run.game.process.wait(timeout=60)
        if run.killed.is_set():
            self.kills[(road, run.where_killed() if aim else "anywhere")] += 1
            if code != -signal.SIGKILL:
                self.fail("%s ended with %d before its kill" % (road, code))
        else:
            self.completed[road] += 1

        integrity, after = read_store(run.store_path)
        if integrity != "ok":
            self.fail("integrity check: %s" % integrity)
            return
        run.check(after)
        halves = set(half_written(after))
        run.failures += sorted(halves - self.halves)  # each once, not again every run
        self.halves |= halves
        for failure in run.failures:
            self.fail("%s: %s" % (road, failure))
        self.final = after

    def keep_for_replay(self, run):
        stem = os.path.join(self.dir, "failed-%d" % (sum(self.kills.values()) +
                                                     sum(self.completed.values())))
        with open(stem + ".script", "w", encoding="utf-8") as f:
            f.write("\n".join(run.transcript) + "\n")
        for kept, copy in [(os.path.join(self.dir, "before.sqlite"), ".sqlite"),
                           (run.events, ".events.jsonl")]:
            if os.path.exists(kept):
                shutil.copyfile(kept, stem + copy)
        return stem + ".script"

    def run(self):
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        while sum(self.kills.values()) < self.kills_wanted and len(self.failures) < 5:
            try:
                self.once()
            except Exception as error:  # a broken chain is a failure, not a silent thread
                self.fail("the driver broke: %r" % error)
                return


def main():
    binary, assets, classes, work = sys.argv[1:5]
    kills = int(sys.argv[5]) if len(sys.argv) > 5 else 200
    chains = int(sys.argv[6]) if len(sys.argv) > 6 else 5
    require(classes, assets, SCREENS)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    timing = Timing()
    share = [kills // chains + (1 if i < kills % chains else 0) for i in range(chains)]
    runners = [Chain(i, (binary, assets, work), share[i], timing) for i in range(chains)]
    started = time.monotonic()
    threads = [threading.Thread(target=c.run) for c in runners]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    kills_by = sum((c.kills for c in runners), collections.Counter())
    completed = sum((c.completed for c in runners), collections.Counter())
    print("kills: %d, runs played to the end: %s, %.0f s" %
          (sum(kills_by.values()), dict(completed), time.monotonic() - started))
    for (road, where), count in sorted(kills_by.items()):
        print("  %-9s killed %-26s %3d" % (road, where, count))
    failures = [f for c in runners for f in c.failures]
    for c in runners:
        print("%s: %s" % (os.path.basename(c.dir), json.dumps(
            {k: v for k, v in sorted(c.final.items()) if re.match(r"^(star_|score_)", k)})))
    # A test whose roads never reached their results proves nothing about the writes there.
    for road, prefix in [("classic", "played_classic_w_l1"), ("expert", "played_mm1"),
                         ("challenge", "score_challenge"), ("versus", "played_vs1")]:
        if not any(key.startswith(prefix) for c in runners for key in c.final):
            failures.append("no chain ever finished a %s" % road)
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
