"""Headless: a folder of phone photos (turned by EXIF, with a colour profile, HEIC, WebP, PNG)
imported as package 1 of a copy of the pack, the copy checked, then level 1 of package 1 played
from the main menu to the level result, every difference found.

usage: own_photos.py CORVANA ASSETS CLASSES WORKDIR CORVANA_PACK MAKE_IMPORT_PHOTOS"""
import os
import shutil
import subprocess
import sys

from classic_level import clear_level
from corvana_client import CLASSIC_ROAD, Failure, Game, open_classic_level_one, require


def pack_copy(assets, copy):
    """The pack with package 1 left out, its other files linked, not copied."""
    os.makedirs(copy)
    for name in os.listdir(assets):
        if name.startswith("w1l") or name == "w1.plist" or name.startswith("."):
            continue
        os.symlink(os.path.join(assets, name), os.path.join(copy, name))


def run(command):
    print("$ " + " ".join(command))
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print(done.stdout)
    if done.returncode != 0:
        raise Failure("%s exited with %d" % (os.path.basename(command[0]), done.returncode))
    return done.stdout


def main():
    binary, assets, classes, work, pack_tool, make_photos = sys.argv[1:7]
    require(classes, assets, CLASSIC_ROAD)
    shutil.rmtree(work, ignore_errors=True)
    photos, pack = os.path.join(work, "photos"), os.path.join(work, "assets")
    try:
        run([make_photos, assets, photos])
        pack_copy(assets, pack)
        out = run([pack_tool, "import", photos, pack, "--package", "1", "--jobs", "2"])
        for photo in ("turned.jpg", "profile.jpg", "app.webp", "screenshot.png"):
            if "skipped " + os.path.join(photos, photo) in out:
                raise Failure(photo + " was skipped")
        run([pack_tool, "check", pack])
        run([pack_tool, "preview", pack, "--package", "1", "--level", "1",
             os.path.join(work, "preview.png")])

        game = Game(binary, ["--headless", "--assets", pack, "--data", os.path.join(work, "data"),
                             "--lang", "en", "--seed", "11"])
        try:
            open_classic_level_one(game)
            clear_level(game, os.path.join(work, "imported-level.png"))
            played = game.store("played_classic_w_l11")
        except Failure:
            game.process.kill()
            raise
        code = game.close()
        if played != 1:
            raise Failure("level 1 of the imported package does not count as played")
        if code != 0:
            raise Failure("corvana exited with %d" % code)
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1


if __name__ == "__main__":
    sys.exit(main())
