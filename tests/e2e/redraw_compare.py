"""Headless: frames that skip drawing show nothing different. A walk through the screens (menus
flying in, transitions, alerts, the level grid, a level with a miss and a find, the album,
background and foreground, a new surface, the back key) runs once with every frame drawn
(CORVANA_DRAW_EVERY_FRAME=1), taking a screenshot after each step; the same commands then run
as a script with only changed frames drawn. Every pair of screenshots must be equal pixel for
pixel.

usage: redraw_compare.py CORVANA ASSETS CLASSES WORKDIR"""
import os
import shutil
import subprocess
import sys

from corvana_client import (CLASSIC_ROAD, Failure, Game, centre, close_alerts,
                            differences_to_find, level_one_tile, require)
from automation import png_rows


class RecordingGame(Game):
    """Keeps every command it sends, to play them again as a script."""

    def __init__(self, binary, args, env):
        super().__init__(binary, args, env)
        self.commands = []
        self.shots = 0

    def post(self, command):
        self.commands.append(command)
        super().post(command)

    def shot(self, folder):
        self.shots += 1
        self.send("screenshot %s/%02d.png" % (folder, self.shots))


def read(path):
    with open(path, "rb") as handle:
        return handle.read()


def close_alerts_shown(game, folder):
    def shoot():
        game.send("wait 0.2")
        game.shot(folder)  # the alert on its way out
    close_alerts(game, shoot)


def walk_the_screens(game, folder):
    game.send("wait 0.3")
    game.shot(folder)  # the main menu flying in
    game.wait_for("MainScene")
    game.shot(folder)
    game.tap((490, 287))  # "photo album"
    game.send("wait 0.2")
    game.shot(folder)  # the transition
    game.wait_for("SlideShowScene")
    close_alerts_shown(game, folder)
    game.send("wait 2.5")
    game.shot(folder)
    game.send("back")
    game.wait_for("MainScene")
    game.shot(folder)
    game.tap((490, 380))  # "play"
    game.wait_for("GameSelectionScene")
    game.shot(folder)
    game.tap((490, 380))  # "classic"
    game.wait_for("WorldSelectionScene")
    game.shot(folder)
    close_alerts_shown(game, folder)
    game.send("drag 600 240 300 240 0.3")  # the package pages, on to package 2
    game.send("wait 0.1")
    game.shot(folder)
    game.send("wait 1")
    game.tap((400, 240))
    game.wait_for("LevelSelectionScene")
    game.shot(folder)
    close_alerts_shown(game, folder)
    game.tap(centre(level_one_tile(game.main_layer())))
    game.wait_for("GameScene")
    game.shot(folder)
    game.tap((20, 20))  # a miss, off both photos
    game.send("wait 0.1")
    game.shot(folder)
    points = differences_to_find(game.main_layer())
    if points:
        game.tap(points[0])
        game.send("wait 0.2")
        game.shot(folder)  # the mark appearing
    game.send("wait 1.1")
    game.shot(folder)  # the clock ticked
    game.send("background")
    game.send("foreground")
    game.send("wait 0.5")
    game.shot(folder)
    game.send("surface 1024 600")
    game.shot(folder)  # a new surface before any frame ran
    game.send("wait 0.5")
    game.shot(folder)
    game.send("back")
    game.send("wait 0.7")
    game.shot(folder)


def main():
    binary, assets, classes, work = sys.argv[1:5]
    require(classes, assets, CLASSIC_ROAD + ["SlideShowScene"])
    shutil.rmtree(work, ignore_errors=True)
    every, changed = os.path.join(work, "every-frame"), os.path.join(work, "changed-frames")
    os.makedirs(every)
    os.makedirs(changed)
    args = ["--headless", "--assets", assets, "--lang", "en", "--seed", "5"]
    env = dict(os.environ, CORVANA_DRAW_EVERY_FRAME="1")
    game = RecordingGame(binary, args + ["--data", os.path.join(work, "data1")], env)
    try:
        walk_the_screens(game, every)
    except Failure as failure:
        print("FAILED: " + str(failure))
        game.close()
        return 1
    game.close()

    script = os.path.join(work, "walk.txt")
    with open(script, "w") as handle:
        for command in game.commands:
            handle.write(command.replace(every, changed) + "\n")
    env = dict(os.environ)
    env.pop("CORVANA_DRAW_EVERY_FRAME", None)
    done = subprocess.run([binary, "--script", script, "--data", os.path.join(work, "data2")] +
                          args, stdout=subprocess.DEVNULL, env=env, timeout=300, check=False)
    if done.returncode != 0:
        print("FAILED: the replayed walk exited with %d" % done.returncode)
        return 1

    differing = []
    for name in sorted(os.listdir(every)):
        ours, theirs = os.path.join(every, name), os.path.join(changed, name)
        # One encoder: equal pixels make equal files. Decoding (slow) only tells them apart.
        if not os.path.exists(theirs) or (read(ours) != read(theirs) and
                                          png_rows(ours) != png_rows(theirs)):
            differing.append(name)
    print("%d screenshots compared" % game.shots)
    for name in differing:
        print("FAILED: %s differs between every frame drawn and changed frames drawn" % name)
    return 1 if differing or game.shots == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
