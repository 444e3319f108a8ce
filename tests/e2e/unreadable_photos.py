"""Headless: a level whose photos cannot be read from the pack is never a blank play screen.
The loading screen says so and the game goes back to the level grid, the clock never started;
once the files are back, the same level plays.

usage: unreadable_photos.py CORVANA ASSETS CLASSES WORKDIR"""
import os
import shutil
import sys

from corvana_client import (CLASSIC_ROAD, Failure, Game, centre, exit_status,
                            level_one_tile, open_classic_level_one, require, walk)

# Level 1 of package 1: its photos and their patches, whichever of the three comes first.
LEVEL_FILES = ("w1l1i",)
MESSAGE = "cannot be loaded"


def link_pack(assets, pack, withheld):
    """The pack as links to `assets`, but for the files whose names start with `withheld`."""
    os.makedirs(pack, exist_ok=True)
    for name in os.listdir(assets):
        target = os.path.join(pack, name)
        if name.startswith(withheld):
            if os.path.lexists(target):
                os.remove(target)
        elif not os.path.lexists(target):
            os.symlink(os.path.join(assets, name), target)


def texts(screen):
    return [n["text"] for n in walk(screen) if "text" in n]


def to_level_grid_without_play(game):
    """Frame by frame from the loading screen until the level grid: answers what the loading
    screen said; fails if the play screen ever ran."""
    said = []
    for _ in range(100):
        scene = game.scene()
        if scene == "GameScene":
            raise Failure("the play screen opened without its photos")
        if scene == "LevelSelectionScene":
            return said
        if scene == "LoadingScene":
            said = [t for t in texts(game.main_layer()) if MESSAGE in t] or said
        game.send("wait 0.1")
    raise Failure("the game did not go back to the level grid; the screen is %s" % game.scene())


def main():
    binary, assets, classes, work = sys.argv[1:5]
    require(classes, assets, CLASSIC_ROAD)
    shutil.rmtree(work, ignore_errors=True)
    pack = os.path.join(work, "pack")
    link_pack(assets, pack, LEVEL_FILES)
    game = Game(binary, ["--headless", "--assets", pack, "--data", os.path.join(work, "data"),
                         "--lang", "en", "--seed", "11"])
    failed = []
    try:
        open_classic_level_one(game)
        said = to_level_grid_without_play(game)
        print("the loading screen said: %r" % said)
        if not said:
            failed.append("the loading screen did not say the photos cannot be loaded")
        if game.store("played_classic_w_l11") != 0:
            failed.append("the level counts as played")

        link_pack(assets, pack, ())
        game.wait_for("LevelSelectionScene")
        game.tap(centre(level_one_tile(game.main_layer())))
        game.wait_for("GameScene")
        clock = next(n["text"] for n in game.main_layer()["children"] if n["tag"] == 683)
        print("with its files back the level plays; the clock shows %s" % clock)
        if not 170 <= int(clock) < 180:
            failed.append("the clock of the level shows %s after 1.5 s" % clock)
        code = game.close()
        if code != 0:
            failed.append("corvana exited with %d" % code)
    except Failure as failure:
        failed.append(str(failure))
        game.process.kill()
    return exit_status(failed)


if __name__ == "__main__":
    sys.exit(main())
