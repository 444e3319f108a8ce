"""Headless: a folder of phone photos (made from the pack's own pictures) dropped on the game
through the automation's `drop`, made into the "your photos" package while the game draws,
level 1 of it played to its result; after a relaunch the package and its stars are there; a
second import cancelled half-way leaves both as they were.

usage: your_photos.py CORVANA ASSETS CLASSES WORKDIR MAKE_IMPORT_PHOTOS"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

from classic_level import clear_level
from corvana_client import (CLASSIC_ROAD, Failure, Game, centre, close_alerts, level_one_tile,
                            open_classic_packages, require)

OWN = 16
STAR_KEY = "star_classic%d1" % OWN
IMPORT_SECONDS = 400  # real time: the import runs at the machine's pace, not the game clock's


def import_events(events):
    if not os.path.exists(events):
        return []
    with open(events, encoding="utf-8") as log:
        lines = [json.loads(line) for line in log if '"import"' in line]
    return [e for e in lines if e.get("type") == "import"]


def wait_for_import(game, events, count, while_running=None):
    """Lets the game draw until the events log holds `count` imports; answers the last."""
    deadline = time.time() + IMPORT_SECONDS
    while time.time() < deadline:
        game.send("wait 0.1")
        if while_running:
            while_running()
        done = import_events(events)
        if len(done) >= count:
            game.send("wait 0.5")
            return done[-1]
        time.sleep(0.1)
    raise Failure("the import did not end in %d s" % IMPORT_SECONDS)


def package_digest(data):
    with open(os.path.join(data, "yours", "w%d.plist" % OWN), "rb") as plist:
        return hashlib.sha256(plist.read()).hexdigest()


def launch(binary, pack, work, run):
    return Game(binary, ["--headless", "--assets", pack, "--data", os.path.join(work, "data"),
                         "--lang", "en", "--seed", "11",
                         "--events", os.path.join(work, "events%d.log" % run)])


def play_level_one(game, work):
    game.tap((400, 240))  # the package's picture
    game.wait_for("LevelSelectionScene")
    game.tap(centre(level_one_tile(game.main_layer())))
    close_alerts(game)
    clear_level(game, os.path.join(work, "own-level.png"))


def main():
    binary, assets, classes, work, make_photos = sys.argv[1:6]
    require(classes, assets, CLASSIC_ROAD + ["ImportScene"])
    shutil.rmtree(work, ignore_errors=True)
    photos = os.path.join(work, "photos")
    data = os.path.join(work, "data")
    subprocess.run([make_photos, assets, photos], check=True, stdout=subprocess.DEVNULL)
    game = None
    try:
        # First launch: the photos dropped, the package made, level 1 played.
        game = launch(binary, assets, work, 1)
        game.wait_for("MainScene")
        game.send("drop " + photos)
        game.wait_for("ImportScene", seconds=5)
        game.send("screenshot " + os.path.join(work, "progress.png"))
        made = wait_for_import(game, os.path.join(work, "events1.log"), 1)
        game.send("screenshot " + os.path.join(work, "made.png"))
        if made.get("levels") != 8 or made.get("photos") != len(os.listdir(photos)):
            raise Failure("the import made %s" % made)
        if game.store("unlocked_classic%d1" % OWN) != 1:
            raise Failure("level 1 of the new package is not open")
        game.tap((260, 70))  # "play"
        game.wait_for("WorldSelectionScene")
        close_alerts(game)
        game.send("screenshot " + os.path.join(work, "packages.png"))
        play_level_one(game, work)
        stars = game.store(STAR_KEY)
        if stars < 1:
            raise Failure("level 1 of your photos gave no stars")
        if game.close() != 0:
            raise Failure("corvana did not exit cleanly")
        digest = package_digest(data)

        # Relaunched: the package and its stars are there; a second import is cancelled.
        game = launch(binary, assets, work, 2)
        open_classic_packages(game)
        game.send("screenshot " + os.path.join(work, "packages-again.png"))
        if game.store(STAR_KEY) != stars:
            raise Failure("the stars of your photos were lost over a relaunch")
        game.tap((400, 240))
        game.wait_for("LevelSelectionScene")
        game.send("drop " + photos)
        game.wait_for("ImportScene", seconds=5)
        game.send("screenshot " + os.path.join(work, "question.png"))
        game.tap((260, 70))  # "start": a new package starts afresh
        staging = os.path.join(data, ".yours.import-w%d" % OWN)  # made as the import starts
        started = []

        def cancel_once_running():
            if not started and os.path.exists(staging):
                started.append(time.time())
            if started and len(started) == 1 and time.time() - started[0] > 0.3:
                started.append(True)
                game.tap((400, 70))  # "cancel"

        cancelled = wait_for_import(game, os.path.join(work, "events2.log"), 1,
                                    cancel_once_running)
        game.send("screenshot " + os.path.join(work, "cancelled.png"))
        if len(started) < 2 or cancelled.get("levels") != 0:
            raise Failure("the import was not cancelled half-way: %s" % cancelled)
        if package_digest(data) != digest or game.store(STAR_KEY) != stars:
            raise Failure("a cancelled import changed the package or its stars")
        if game.close() != 0:
            raise Failure("corvana did not exit cleanly")
        return 0
    except Failure as failure:
        if game:
            game.process.kill()
        print("FAILED: %s" % failure)
        return 1


if __name__ == "__main__":
    sys.exit(main())
