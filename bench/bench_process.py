#!/usr/bin/env python3
"""Whole-process figures of the game, written as Google Benchmark JSON so scripts/bench reads
them like the others (build/bench/bench_process is this file with the build's paths filled in):

- IdleCpu/<screen>: the share of one core the game takes in a window, resting on a screen
  (time in the JSON is that share, 0..1): the main menu after it flew in, the level grid, the
  album paused, the play screen with its clock ticking. CPU time from /proc over a paced
  `wait` of several seconds.
- LaunchToFirstFrame: `corvana --headless --script` with `frames 1` then `quit`, whole process
  wall time, beside minimal_sdl_launch (the same hidden window and renderer, one PNG, one
  frame) as the counter baseline_ms, the two run in turn in each iteration.

Accepts the Google Benchmark flags scripts/bench passes (--benchmark_filter, _out,
_repetitions); others are ignored.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CORVANA = "@CORVANA_BINARY@"
ASSETS = "@CORVANA_ASSETS_DIR@"
BASELINE = "@MINIMAL_SDL_LAUNCH@"
sys.path.insert(0, "@CORVANA_E2E_DIR@")

from corvana_client import Game, centre, close_alerts, level_one_tile, walk  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
IDLE_SECONDS = 5
LAUNCHES = 15


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as handle:
        fields = handle.read().rsplit(")", 1)[1].split()
    # utime and stime: fields 14 and 15 of stat, counted after the command name.
    return (int(fields[11]) + int(fields[12])) / TICKS


def to_level_grid(game):
    game.tap((490, 380))  # "play"
    game.wait_for("GameSelectionScene")
    game.tap((490, 380))  # "classic"
    game.wait_for("WorldSelectionScene")
    close_alerts(game)
    game.tap((400, 240))  # package 1, in the middle on a first visit
    game.wait_for("LevelSelectionScene")
    close_alerts(game)


def to_play(game):
    to_level_grid(game)
    game.tap(centre(level_one_tile(game.main_layer())))
    game.wait_for("GameScene")
    game.send("wait 1")


def to_paused_album(game):
    game.tap((490, 287))  # "photo album"
    game.wait_for("SlideShowScene")
    close_alerts(game)
    toggles = [n for n in walk(game.main_layer()) if n["class"] == "MenuItemToggle"]
    game.tap(centre(toggles[0]))  # play/pause, the panel's first toggle
    game.send("wait 3")  # a transition under way ends


SCREENS = [
    ("MainScene", lambda game: None),
    ("LevelSelectionScene", to_level_grid),
    ("SlideShowScene", to_paused_album),
    ("GameScene", to_play),
]


def idle_share(screen, reach):
    data = tempfile.mkdtemp(prefix="corvana-idle-")
    env = dict(os.environ, LP_NUM_THREADS="0")
    game = Game(CORVANA, ["--assets", ASSETS, "--data", data, "--lang", "en", "--seed", "3"],
                env)
    try:
        game.wait_for("MainScene")
        game.send("wait 1")
        reach(game)
        if game.scene() != screen:
            raise RuntimeError("reached %s instead of %s" % (game.scene(), screen))
        cpu = cpu_seconds(game.process.pid)
        start = time.monotonic()
        game.send("wait %d" % IDLE_SECONDS)
        wall = time.monotonic() - start
        return (cpu_seconds(game.process.pid) - cpu) / wall
    finally:
        game.close()
        shutil.rmtree(data, ignore_errors=True)


def timed(command, env):
    start = time.monotonic()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                          check=False)
    if done.returncode != 0:
        raise RuntimeError("%s exited with %d" % (command[0], done.returncode))
    return time.monotonic() - start


def launch_times():
    data = tempfile.mkdtemp(prefix="corvana-launch-")
    script = os.path.join(data, "first-frame.txt")
    with open(script, "w") as handle:
        handle.write("frames 1\nquit\n")
    env = dict(os.environ, LP_NUM_THREADS="0")
    ours, baseline = [], []
    try:
        game = [CORVANA, "--headless", "--assets", ASSETS, "--data", os.path.join(data, "d"),
                "--script", script]
        minimal = [BASELINE, os.path.join(ASSETS, "back.png")]
        timed(game, env)  # the first launch makes the store; later ones open it, as a player's
        for _ in range(LAUNCHES):
            ours.append(timed(game, env))
            baseline.append(timed(minimal, env))
    finally:
        shutil.rmtree(data, ignore_errors=True)
    return statistics.median(ours), statistics.median(baseline)


def run(name, filter_pattern, measure, benchmarks, repetitions):
    if filter_pattern and not re.search(filter_pattern, name):
        return
    for _ in range(repetitions):
        try:
            benchmarks.append(dict(measure(), name=name, run_name=name, run_type="iteration"))
        except Exception as error:  # one figure's failure is reported, the others still run
            benchmarks.append({"name": name, "run_name": name, "error_occurred": True,
                               "error_message": str(error)})


def main():
    flags = dict(arg[2:].split("=", 1) for arg in sys.argv[1:] if "=" in arg)
    pattern = flags.get("benchmark_filter", "")
    repetitions = int(flags.get("benchmark_repetitions", "1"))
    benchmarks = []
    for screen, reach in SCREENS:
        run("IdleCpu/" + screen, pattern,
            lambda: {"real_time": idle_share(screen, reach), "time_unit": "s"}, benchmarks,
            repetitions)

    def launch():
        ours, baseline = launch_times()
        return {"real_time": ours * 1000, "time_unit": "ms", "baseline_ms": baseline * 1000}

    run("LaunchToFirstFrame", pattern, launch, benchmarks, repetitions)
    report = {"context": {"load_avg": list(os.getloadavg())}, "benchmarks": benchmarks}
    text = json.dumps(report, indent=1)
    if "benchmark_out" in flags:
        with open(flags["benchmark_out"], "w") as handle:
            handle.write(text)
    else:
        print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
