"""The game in a hostile environment: a read-only or full writable folder, a missing assets
folder, one class of assets missing, truncated or replaced by garbage, an unusable cache file
or store. It either plays on (a scripted visit of the menus and a classic level, then quit with
0) or refuses to start with exit code 2 and a one-line message; it never dies of a signal, and
it reports the faults in its log without repeating a line endlessly.

usage: hostile.py CORVANA ASSETS CLASSES WORKDIR CASE"""
import collections
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from corvana_client import (CLASSIC_ROAD, Failure, Game, alert_buttons, centre,  # noqa: E402
                            differences_to_find, level_one_tile, require, skip)

# One line may come back now and then (a picture asked for on every visit), not every frame.
MOST_REPEATS = 12
ROOM_TO_START = 24 * 1024
CLASSES = {"photos": ".jpg", "pictures": ".png", "plists": ".plist", "sounds": ".mp3"}


class Launch:
    def __init__(self, binary, args, work):
        self.stderr_path = os.path.join(work, "stderr.txt")
        self.events = os.path.join(work, "events.jsonl")
        self.stderr = open(self.stderr_path, "w")
        self.game = Game.__new__(Game)
        self.game.process = subprocess.Popen(
            [binary, "--headless", "--script", "-", "--lang", "en", "--seed", "5", "--events",
             self.events] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=self.stderr, text=True, bufsize=1)

    def finish(self):
        try:
            self.game.send("quit")
        except (Failure, BrokenPipeError):
            pass
        try:
            self.game.process.stdin.close()
        except BrokenPipeError:
            pass
        code = self.game.process.wait(timeout=120)
        self.stderr.close()
        return code

    def logged(self):
        if not os.path.exists(self.events):
            return []
        texts = []
        with open(self.events, encoding="utf-8", errors="replace") as f:
            for line in f:
                try:
                    event = json.loads(line)
                except ValueError:
                    continue  # a line cut short by a dying process
                if event.get("type") == "log":
                    texts.append(event.get("text", ""))
        return texts

    def log_lines(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n") for line in f if line.strip()]


def visit(game):
    """The classic road as far as it goes, then back out; answers the screens seen."""
    seen = []

    def reach(screen):
        try:
            game.wait_for(screen, seconds=6)
        except Failure:
            return False
        seen.append(screen)
        return True

    if reach("MainScene"):
        game.tap((490, 380))
    if reach("GameSelectionScene"):
        game.tap((490, 380))
    if reach("WorldSelectionScene"):
        for _ in range(3):  # the first visit's message
            buttons = alert_buttons(game.main_layer())
            if not buttons:
                break
            game.tap(centre(buttons[0]))
            game.send("wait 0.5")
        game.tap((400, 240))  # package 1
    if reach("LevelSelectionScene"):
        game.tap(centre(level_one_tile(game.main_layer())))
    if reach("GameScene"):
        for point in differences_to_find(game.main_layer())[:3]:
            game.tap(point)
            game.send("wait 0.5")
        game.send("wait 2")
    for _ in range(4):
        game.send("back")
        game.send("wait 1")
    game.send("background")
    game.send("foreground")
    game.send("wait 1")
    return seen


def mount_tmpfs(path, options):
    os.makedirs(path, exist_ok=True)
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", path],
                          capture_output=True, text=True)
    return done.returncode == 0


def unmount(path):
    subprocess.run(["umount", path], capture_output=True)


def spoil_assets(assets, work, kind, how):
    """A linked copy of the pack with one class of files spoilt (unlinked first, so the pack
    itself stays whole)."""
    spoilt = os.path.join(work, "assets")
    shutil.copytree(assets, spoilt, copy_function=os.link)
    count = 0
    for name in sorted(os.listdir(spoilt)):
        if not name.endswith(CLASSES[kind]):
            continue
        path = os.path.join(spoilt, name)
        with open(path, "rb") as f:
            original = f.read()
        os.remove(path)
        count += 1
        if how == "missing":
            continue
        with open(path, "wb") as f:
            if how == "truncated":
                f.write(original[:len(original) // 3])
            else:
                f.write(bytes((i * 131 + 17) % 256 for i in range(len(original))))
    if count == 0:
        raise Failure("the pack has no %s" % kind)
    return spoilt


def read_only_data(work):
    """A writable folder that refuses writes: a read-only mount, or plain permissions when not
    root (root ignores them)."""
    data = os.path.join(work, "data")
    if os.geteuid() != 0:
        os.makedirs(data)
        os.chmod(data, 0o555)
        return data, None
    if not mount_tmpfs(data, "size=1m,ro"):
        skip("cannot mount a read-only tmpfs here (not allowed in this container)")
    return data, data


PROGRESS = {"star_classic11": 3, "score_classic11": 150, "unlocked_classic12": 1}


def make_store(path):
    """A store holding a player's progress, as the game leaves it."""
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    db.executemany("INSERT INTO settings VALUES(?, ?)", PROGRESS.items())
    db.commit()
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    # What the game's own close leaves: the log folded in and gone.
    for suffix in ("-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)


def progress_of(path):
    db = sqlite3.connect(path)
    try:
        return dict(db.execute("SELECT key, value FROM settings").fetchall())
    except sqlite3.DatabaseError:
        return {}
    finally:
        db.close()


def progress_kept(path):
    """Whether the store still holds the progress make_store wrote."""
    if not os.path.exists(path):
        return False
    values = progress_of(path)
    return all(values.get(k, 0) >= v for k, v in PROGRESS.items())


def full_data(work):
    """A 64 KiB tmpfs filled up but for room enough to start: the store fits, the photos
    unscrambled into the cache do not."""
    data = os.path.join(work, "data")
    if os.geteuid() != 0 or not mount_tmpfs(data, "size=64k"):
        skip("cannot mount a small tmpfs here (needs root and mount permission)")
    seed = os.path.join(work, "seed-store")
    os.makedirs(seed)
    make_store(os.path.join(seed, "settings.sqlite"))
    shutil.copy(os.path.join(seed, "settings.sqlite"), data)
    filler = os.path.join(data, "filler")
    fd = os.open(filler, os.O_WRONLY | os.O_CREAT)
    try:
        while True:
            os.write(fd, b"\0" * 1024)
    except OSError:
        pass
    os.ftruncate(fd, max(0, os.fstat(fd).st_size - ROOM_TO_START))
    os.close(fd)
    return data


def run_case(binary, assets, work, case):
    """Answers the failures."""
    failures = []
    args = ["--assets", assets, "--data", os.path.join(work, "data")]
    mounted = None
    expect_fault = True
    if case == "read_only_data":
        data, mounted = read_only_data(work)
        args[3] = data
    elif case == "full_disk":
        mounted = full_data(work)
    elif case == "missing_assets":
        args[1] = os.path.join(work, "no-such-assets")
    elif case == "empty_assets":
        os.makedirs(os.path.join(work, "empty"))
        args[1] = os.path.join(work, "empty")
    elif case.startswith("assets_"):
        _, kind, how = case.split("_")
        args[1] = spoil_assets(assets, work, kind, how)
    elif case == "unwritable_cache":
        # Folders (not empty, so no remove() takes them) where the plain copies of level 1's
        # photos go: no one can write those files.
        for photo in (1, 2, 3):
            os.makedirs(os.path.join(work, "data", "plw1l1i%d.jpg" % photo, "inside"))
    elif case == "store_is_a_folder":
        os.makedirs(os.path.join(work, "data", "settings.sqlite", "inside"))
    else:
        raise Failure("unknown case " + case)

    launch = Launch(binary, args, work)
    try:
        seen = []
        try:
            seen = visit(launch.game)
        except (Failure, BrokenPipeError) as failure:
            print("the game stopped answering: %s" % failure)
        code = launch.finish()
        if case == "full_disk":
            os.remove(os.path.join(mounted, "filler"))  # room for the check's own journal
        if case == "full_disk" and not progress_kept(os.path.join(mounted, "settings.sqlite")):
            failures.append("the progress in the store did not survive the full disk")
    finally:
        if mounted:
            unmount(mounted)
    lines = launch.log_lines()
    print("exit code %d; screens %s; %d log lines" % (code, seen, len(lines)))
    for line in lines[:8]:
        print("  log: " + line)

    if code < 0:
        failures.append("killed by signal %d" % -code)
    elif code == 2:
        if not any(line.startswith("corvana: ") for line in lines):
            failures.append("exit 2 without a one-line message")
    elif code != 0:
        failures.append("exit code %d" % code)
    elif not seen:
        failures.append("the game ran but showed no screen")
    if expect_fault and code == 0 and not lines:
        failures.append("nothing in the log about the fault")
    # Libraries write their own complaints to standard error; the game's are its log events.
    repeats = collections.Counter(launch.logged()).most_common(1)
    if repeats and repeats[0][1] > MOST_REPEATS:
        failures.append("a log line repeats %d times: %s" % (repeats[0][1], repeats[0][0]))
    return failures


# Hostile runs of the host itself: signals, unbounded scripts, far-off touches, full disks.
STOP_SECONDS = 30
MOST_SCRIPT_KIB = 2 * 1024 * 1024  # the sanitizers' own share included


def resident_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def wait_stopped(process, seconds):
    """The exit code and peak resident KiB of a child; None for the code (and the child
    killed) if it runs on, or grows past MOST_SCRIPT_KIB, which would take the machine down."""
    deadline = time.monotonic() + seconds
    peak = 0
    while time.monotonic() < deadline and peak <= MOST_SCRIPT_KIB:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            process.returncode = os.waitstatus_to_exitcode(status)
            return process.returncode, max(peak, usage.ru_maxrss)
        peak = max(peak, resident_kib(process.pid))
        time.sleep(0.05)
    process.kill()
    process.wait()
    return None, peak


def events_seen(path, kind):
    if not os.path.exists(path):
        return False
    with open(path, encoding="utf-8", errors="replace") as f:
        return any('"type":"%s"' % kind in line for line in f)


def stop_signals(binary, assets, work):
    """SIGTERM or SIGINT ends each kind of headless run at the next frame, the normal way."""
    failures = []
    script = os.path.join(work, "long.txt")
    with open(script, "w") as f:
        f.write("wait 3600\n" * 5000)  # idle frames are quick: days of game time
    runs = [("monkey", ["--monkey", "100000000"], signal.SIGTERM),
            ("standard input", ["--script", "-"], signal.SIGINT),
            ("script file", ["--script", script], signal.SIGTERM)]
    for name, mode, sig in runs:
        run = os.path.join(work, name.replace(" ", "_"))
        events = os.path.join(run, "events.jsonl")
        data = os.path.join(run, "data")
        process = subprocess.Popen(
            [binary, "--headless", "--assets", assets, "--data", data, "--events", events] + mode,
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.monotonic()
        while not events_seen(events, "scene") and time.monotonic() - started < 60:
            time.sleep(0.1)
        time.sleep(1)  # well into the run
        process.send_signal(sig)
        code, _ = wait_stopped(process, STOP_SECONDS)
        print("%s: %s gave exit code %s" % (name, sig.name, code))
        if code != 128 + sig:
            failures.append("%s: %s gave exit code %s, not %d" % (name, sig.name, code, 128 + sig))
            continue
        with open(events, encoding="utf-8") as f:
            last = f.read().splitlines()[-1]
        if json.loads(last).get("type") != "flush":
            failures.append("%s: the events log ends with %s, not the store's flush" % (name, last))
        store = os.path.join(data, "settings.sqlite")
        if os.path.exists(store + "-wal") or not progress_of(store).get("unlocked_classic11"):
            failures.append("%s: the store was not closed with the launch's values" % name)
    return failures


def script_without_bounds(binary, assets, work):
    """An endless line, a folder and an overlong line on standard input."""
    failures = []
    base = [binary, "--headless", "--assets", assets, "--data", os.path.join(work, "data")]
    process = subprocess.Popen(base + ["--script", "/dev/zero"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    code, peak = wait_stopped(process, 120)
    answer = process.stdout.read().strip()
    print("/dev/zero: exit code %s, %d MiB at most, answered %r" % (code, peak // 1024, answer))
    if code != 1 or not answer.startswith("error"):
        failures.append("/dev/zero as a script: exit code %s, answer %r" % (code, answer))
    if peak > MOST_SCRIPT_KIB:
        failures.append("/dev/zero as a script took %d MiB" % (peak // 1024))

    done = subprocess.run(base + ["--script", work], capture_output=True, text=True, timeout=120)
    lines = done.stderr.strip().splitlines()
    print("a folder: exit code %d, %s" % (done.returncode, lines))
    if done.returncode != 2 or len(lines) != 1 or not lines[0].startswith("corvana: "):
        failures.append("a folder as a script: exit code %d, %s" % (done.returncode, lines))

    long_line = "tap " + "1" * (80 * 1024) + " 2\n"
    done = subprocess.run(base + ["--script", "-"], input=long_line + "scene\nquit\n",
                          capture_output=True, text=True, timeout=120)
    answers = done.stdout.splitlines()
    answers = [answer[:80] for answer in answers]
    print("an 80 KiB line on standard input: exit code %d, %s" % (done.returncode, answers))
    if done.returncode != 0 or len(answers) != 3 or not answers[0].startswith("error") or \
            answers[1:] != ['ok "MainScene"', "ok"]:
        failures.append("an 80 KiB line on standard input: exit %d, %s" % (done.returncode,
                                                                          answers))
    return failures


def extreme_touches(binary, assets, work):
    """Touches far beyond the screen on the package picker's paging strip."""
    failures = []
    launch = Launch(binary, ["--assets", assets, "--data", os.path.join(work, "data")], work)
    game = launch.game
    try:
        game.wait_for("MainScene")
        game.tap((490, 380))
        game.wait_for("GameSelectionScene")
        game.tap((490, 380))
        game.wait_for("WorldSelectionScene")
        for command in ("down 0 -2000000000 240", "up 0 2000000000 240", "tap 3e38 240",
                        "drag 400 240 -1e30 240 0.2"):
            game.post(command)
            answer = game.process.stdout.readline().strip()
            if not answer.startswith("error"):
                failures.append("%s answered %r" % (command, answer))
        game.send("drag 600 300 100 300 0.3")  # a real swipe still turns the page
        game.send("wait 1")
        if game.scene() != "WorldSelectionScene":
            failures.append("the package picker is gone")
    except (Failure, BrokenPipeError) as failure:
        failures.append("the game stopped answering: %s" % failure)
    code = launch.finish()
    if code != 0:
        failures.append("exit code %d" % code)
    return failures


def write_failures(binary, assets, work):
    """A full disk under a screenshot and under the events log."""
    failures = []
    script = os.path.join(work, "shot.txt")
    with open(script, "w") as f:
        f.write("wait 1\nscreenshot /dev/full\nquit\n")
    done = subprocess.run([binary, "--headless", "--assets", assets, "--data",
                           os.path.join(work, "data"), "--events", "/dev/full", "--script",
                           script], capture_output=True, text=True, timeout=120)
    answers = done.stdout.splitlines()
    print("exit code %d; answers %s" % (done.returncode, answers))
    if done.returncode != 1 or answers[-1:] != ["error cannot write /dev/full"]:
        failures.append("a screenshot to a full disk: exit %d, %s" % (done.returncode, answers))
    said = [line for line in done.stderr.splitlines() if line.startswith("events: ")]
    print("the events log said %s" % said)
    if len(said) != 1 or "cannot write" not in said[0]:
        failures.append("the events log on a full disk said %s" % said)
    return failures


HOST_CASES = {"stop_signals": stop_signals, "script_without_bounds": script_without_bounds,
              "extreme_touches": extreme_touches, "write_failures": write_failures}


def main():
    binary, assets, classes, work, case = sys.argv[1:6]
    require(classes, assets, CLASSIC_ROAD)
    if os.path.ismount(os.path.join(work, "data")):
        unmount(os.path.join(work, "data"))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        if case in HOST_CASES:
            failures = HOST_CASES[case](binary, assets, work)
        else:
            failures = run_case(binary, assets, work, case)
    except Failure as failure:
        failures = [str(failure)]
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
