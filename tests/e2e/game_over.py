"""Headless: a classic photo of package 1 with one difference found and the clock run out by
wrong taps; the game-over screen's dump shows the photo and one circle per difference, green
where found and red where missed, each on its patch, and the patches the play screen showed on
both photos, without a circle.

usage: game_over.py CORVANA ASSETS CLASSES WORKDIR"""
import os
import re
import shutil
import sys

from corvana_client import (CLASSIC_ROAD, Failure, Game, centre, differences_to_find,
                            open_classic_level_one, require, walk)

GREEN = [0, 255, 0]
RED = [255, 0, 0]


def inside(point, box):
    x, y, w, h = box
    return x <= point[0] <= x + w and y <= point[1] <= y + h


def miss_point(screen):
    """A point of the left photo (20..390 x 50..420) on no patch of the play screen."""
    patches = [c["world"] for c in screen["children"] if 691 <= c["tag"] <= 700]
    for y in range(60, 420, 20):
        for x in range(30, 390, 20):
            if not any(inside((x, y), box) for box in patches):
                return (x, y)
    raise Failure("every point of the left photo lies on a patch")


def patches_on_both_photos(screen):
    """The play screen's patches (tags 691..700) on both photos: no difference."""
    tags = {child["tag"] for child in screen["children"]}
    return [patch for patch in range(1, 6) if {689 + 2 * patch, 690 + 2 * patch} <= tags]


def main():
    binary, assets, classes, work = sys.argv[1:5]
    require(classes, assets, CLASSIC_ROAD + ["LoseScene"])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    game = Game(binary, ["--headless", "--assets", assets, "--data", os.path.join(work, "data"),
                         "--lang", "en", "--seed", "7"])
    try:
        open_classic_level_one(game)
        game.wait_for("GameScene")
        same = patches_on_both_photos(game.main_layer())
        game.tap(differences_to_find(game.main_layer())[0])
        game.send("wait 0.5")
        miss = miss_point(game.main_layer())
        for _ in range(12):  # 20 s each
            if game.scene() != "GameScene":
                break
            game.tap(miss)
            game.send("wait 0.1")
        game.wait_for("LoseScene")
        game.send("screenshot " + os.path.join(work, "game_over.png"))

        nodes = list(walk(game.main_layer()))
        photos = [n for n in nodes if re.search(r"w1l1i[1-3]\.jpg$", n.get("image", ""))]
        patches = [n for n in nodes if re.search(r"w1l1i[1-3]s[1-5]\.jpg$", n.get("image", ""))]
        circles = [n for n in nodes if n.get("image") == "circle.png"]
        unmarked = [p for p in patches if not any(inside(centre(c), p["world"]) for c in circles)]
        print("patches on both photos:", same)
        print("photo:", [p["world"] for p in photos])
        print("circles:", [(c["color"], c["world"]) for c in circles])
        checks = [
            (len(photos) == 1, "the game-over screen shows the photo"),
            (len(patches) == 3 + len(same),
             "with the three differences' patches and those shown on both photos"),
            (len(unmarked) == len(same), "the patches shown on both photos, without a circle"),
            ([c["color"] for c in circles].count(GREEN) == 1, "one green circle, the found one"),
            ([c["color"] for c in circles].count(RED) == 2, "two red circles, the missed ones"),
            (all(any(inside(centre(c), p["world"]) for p in patches) for c in circles),
             "each circle on a patch"),
            (all(inside(centre(c), photos[0]["world"]) for c in circles) if photos else False,
             "each circle on the photo"),
        ]
        failed = [what for ok, what in checks if not ok]
        for what in failed:
            print("FAILED: " + what)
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
