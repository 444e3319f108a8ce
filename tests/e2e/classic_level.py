"""Headless: a classic level of package 1 from the main menu to the level result, tapping each
difference where `dump` shows it, then the stored progress.

usage: classic_level.py CORVANA ASSETS CLASSES WORKDIR"""
import os
import shutil
import sys

from corvana_client import (CLASSIC_ROAD, Failure, Game, differences_to_find,
                            open_classic_level_one, require)


def clear_photo(game, photo):
    for _ in range(10):
        points = differences_to_find(game.main_layer())
        if not points:
            return
        game.tap(points[0])
        game.send("wait 0.3")
    raise Failure("photo %d: the differences did not all count as found" % photo)


def play_classic_level(game):
    """From the main menu to the result of level 1 of package 1; answers the failed checks of
    the stored progress."""
    open_classic_level_one(game)
    clear_level(game)
    game.send("wait 1")
    return check_progress(game)


def clear_level(game, first_photo_shot=None):
    """From the first photo of a classic level to its result, every difference found; the
    first photo's screenshot to `first_photo_shot` when given."""
    for photo in (1, 2, 3):
        game.wait_for("GameScene")
        if photo == 1 and first_photo_shot:
            game.send("screenshot " + first_photo_shot)
        clear_photo(game, photo)
        game.wait_for("ClearScene")
        game.send("wait 2.5")
        game.tap((760, 70))  # "next"
    game.wait_for("ClassicOrMMModeResultScene")
    game.send("wait 2")


def check_progress(game):
    """The failed checks of what level 1 of package 1, played without a miss, leaves stored."""
    stored = {key: game.store(key) for key in
              ["played_classic_w_l11", "unlocked_classic12", "unlocked_classic13",
               "score_classic11", "star_classic11", "wslastpage"]}
    print("stored:", stored)
    checks = [
        (stored["played_classic_w_l11"] == 1, "level 1 of package 1 counts as played"),
        (stored["unlocked_classic12"] == 1, "level 2 is open"),
        (stored["unlocked_classic13"] == 0, "level 3 is still locked"),
        (120 < stored["score_classic11"] <= 180,
         "a level played without a miss leaves more than 120 s"),
        (stored["star_classic11"] == 3, "more than 120 s earns 3 stars"),
        (stored["wslastpage"] == 2, "the package selection remembers package 1"),
    ]
    failed = [what for ok, what in checks if not ok]
    for what in failed:
        print("FAILED: " + what)
    return failed


def main():
    binary, assets, classes, work = sys.argv[1:5]
    require(classes, assets, CLASSIC_ROAD)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    game = Game(binary, ["--headless", "--assets", assets, "--data", os.path.join(work, "data"),
                         "--lang", "en", "--seed", "11", "--events",
                         os.path.join(work, "events.jsonl")])
    try:
        failed = play_classic_level(game)
        code = game.close()
        if code != 0:
            failed.append("corvana exited with %d" % code)
        return 1 if failed else 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        game.process.kill()
        return 1


if __name__ == "__main__":
    sys.exit(main())
