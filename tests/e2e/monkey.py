"""The monkey on a fresh data folder, skipped while the game still lacks screens.

usage: monkey.py CORVANA ASSETS CLASSES WORKDIR EVENTS SEED"""
import os
import shutil
import subprocess
import sys

from corvana_client import CLASSIC_ROAD, require

SCREENS = CLASSIC_ROAD + ["ChallengeModeResultScene", "VSModeResultScene", "PauseScene",
                          "LoseScene", "VSConfigScene", "SlideShowScene", "CCScrollLayer",
                          "ColorLayer"]


def main():
    binary, assets, classes, work, events, seed = sys.argv[1:7]
    require(classes, assets, SCREENS)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    return subprocess.call([binary, "--headless", "--assets", assets, "--data",
                            os.path.join(work, "data"), "--monkey", events, "--seed", seed])


if __name__ == "__main__":
    sys.exit(main())
