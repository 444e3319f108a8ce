"""The monkey on a fresh data folder: it survives its events and reaches every kind of screen.
Skipped while the game still lacks screens.

usage: monkey.py CORVANA ASSETS CLASSES WORKDIR EVENTS SEED"""
import os
import shutil
import subprocess
import sys

from corvana_client import CLASSIC_ROAD, require

SCREENS = CLASSIC_ROAD + ["ChallengeModeResultScene", "VSModeResultScene", "PauseScene",
                          "LoseScene", "VSConfigScene", "SlideShowScene", "CCScrollLayer",
                          "ColorLayer"]
KINDS = ["play", "clear", "result", "game-over", "album", "versus"]


def run_monkey(binary, assets, work, events, seed, env=None):
    """The monkey's exit code and its own lines (the game's log goes to standard error)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    run = subprocess.run([binary, "--headless", "--assets", assets, "--data",
                          os.path.join(work, "data"), "--monkey", str(events), "--seed",
                          str(seed)], stdout=subprocess.PIPE, text=True, env=env, check=False)
    lines = [line for line in run.stdout.splitlines() if line.startswith("monkey:")]
    return run.returncode, lines


def reached(lines):
    """The kinds of screen the last line says were reached."""
    for part in lines[-1].split("; ") if lines else []:
        if part.startswith("reached:"):
            return part[len("reached:"):].split()
    return []


def main():
    binary, assets, classes, work, events, seed = sys.argv[1:7]
    require(classes, assets, SCREENS)
    code, lines = run_monkey(binary, assets, work, events, seed)
    print("\n".join(lines))
    if code != 0:
        print("FAIL: the monkey exited with %d" % code)
        return 1
    missed = [kind for kind in KINDS if kind not in reached(lines)]
    if missed:
        print("FAIL: the monkey never reached " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
