"""A real window under Xvfb: xdotool clicks "play", "classic", the message's "ok", package 1 and
level 1; a screenshot and the events log then show the play screen. Run under xvfb-run.

usage: window.py CORVANA ASSETS CLASSES WORKDIR"""
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

from corvana_client import (CLASSIC_ROAD, Failure, Game, alert_buttons, centre, exit_status,
                            level_one_tile, require, skip)

DESIGN = (800, 480)


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), check=True, capture_output=True, text=True,
                          timeout=30).stdout


class Window:
    def __init__(self, game):
        self.game = game
        self.id = xdotool("search", "--sync", "--onlyvisible", "--name", "Corvana").split()[0]
        geometry = dict(line.split("=") for line in
                        xdotool("getwindowgeometry", "--shell", self.id).split())
        self.size = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))

    def pixel(self, point):
        """Design point to window pixel, through the letterbox."""
        scale = min(self.size[0] / DESIGN[0], self.size[1] / DESIGN[1])
        left = (self.size[0] - DESIGN[0] * scale) / 2
        top = (self.size[1] - DESIGN[1] * scale) / 2
        return (round(left + point[0] * scale), round(top + (DESIGN[1] - point[1]) * scale))

    def click(self, point):
        # The game runs frames while the click travels through the X server.
        self.game.post("wait 1")
        x, y = self.pixel(point)
        xdotool("mousemove", "--window", self.id, str(x), str(y), "click", "1")
        self.game.answer("wait 1")


def png_facts(path):
    """Width, height and the number of distinct bytes of the picture data."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(path + " is not a PNG")
    width, height = struct.unpack(">II", data[16:24])
    chunks, i = b"", 8
    while i < len(data):
        length, kind = struct.unpack(">I4s", data[i:i + 8])
        if kind == b"IDAT":
            chunks += data[i + 8:i + 8 + length]
        i += 12 + length
    return width, height, len(set(zlib.decompress(chunks)))


def main():
    binary, assets, classes, work = sys.argv[1:5]
    require(classes, assets, CLASSIC_ROAD)
    if not os.environ.get("DISPLAY"):
        skip("no X display (run under xvfb-run)")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    events = os.path.join(work, "events.jsonl")
    shot = os.path.join(work, "play-screen.png")
    game = Game(binary, ["--assets", assets, "--data", os.path.join(work, "data"), "--lang", "en",
                         "--events", events])
    try:
        game.wait_for("MainScene")
        window = Window(game)
        window.click((490, 380))  # "play"
        game.wait_for("GameSelectionScene")
        window.click((490, 380))  # "classic"
        game.wait_for("WorldSelectionScene")
        buttons = alert_buttons(game.main_layer())
        if not buttons:
            raise Failure("the first visit's message is not shown")
        window.click(centre(buttons[0]))  # "ok"
        window.click((400, 240))  # package 1
        game.wait_for("LevelSelectionScene")
        window.click(centre(level_one_tile(game.main_layer())))
        game.wait_for("GameScene")
        game.send("wait 1")
        game.send("screenshot " + shot)
        code = game.close()
    except (Failure, subprocess.SubprocessError) as failure:
        print("FAILED: %s" % failure)
        game.process.kill()
        return 1

    screens = [json.loads(line).get("class") for line in open(events)
               if json.loads(line).get("type") == "scene"]
    print("screens:", screens)
    width, height, distinct = png_facts(shot)
    checks = [
        (code == 0, "corvana ended normally"),
        (screens[-1:] == ["GameScene"], "the events log ends on the play screen"),
        ((width, height) == window.size, "the screenshot is %dx%d" % window.size),
        (distinct > 16, "the screenshot shows a picture, not a blank"),
    ]
    failed = [what for ok, what in checks if not ok]
    return exit_status(failed)


if __name__ == "__main__":
    sys.exit(main())
