"""Drives `corvana --script -` as a player would: one command a line, one answer a line."""
import json
import os
import subprocess
import sys

SKIP = 77

# The screens of a classic level, from the main menu to the level result.
CLASSIC_ROAD = ["MainScene", "GameSelectionScene", "WorldSelectionScene", "LevelSelectionScene",
                "PSModalAlert", "LoadingScene", "GameScene", "ClearScene",
                "ClassicOrMMModeResultScene"]
ALERT_LAYER_TAG = 0xCEAEA999 - (1 << 32)  # the alert's dimming layer (a negative int)
ALERT_DIALOG_TAG = 0xDAA999


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def is_written(classes_dir, screen):
    """A screen still to be written has no source, or one that says it is a placeholder."""
    path = os.path.join(classes_dir, screen + ".cpp")
    if not os.path.exists(path):
        return False
    with open(path, encoding="utf-8", errors="replace") as source:
        return not source.readline().startswith("// Placeholder")


def require(classes_dir, assets_dir, screens):
    """Skips while the game lacks a screen or the content pack is missing."""
    missing = [s for s in screens if not is_written(classes_dir, s)]
    if missing:
        skip("the game has no " + ", ".join(missing) + " yet")
    if not os.path.isfile(os.path.join(assets_dir, "w1.plist")):
        skip("no content pack in " + assets_dir)


class Failure(Exception):
    pass


class Game:
    def __init__(self, binary, args, env=None):
        self.process = subprocess.Popen([binary, "--script", "-"] + args, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, env=env, bufsize=1)

    def post(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def answer(self, command="?"):
        line = self.process.stdout.readline()
        if not line:
            raise Failure("corvana ended before answering " + command)
        line = line.rstrip("\n")
        if not line.startswith("ok"):
            raise Failure(command + " -> " + line)
        rest = line[2:].strip()
        return json.loads(rest) if rest else None

    def send(self, command):
        self.post(command)
        return self.answer(command)

    def close(self):
        try:
            self.send("quit")
        except (Failure, BrokenPipeError):
            pass
        self.process.stdin.close()
        return self.process.wait(timeout=60)

    def scene(self):
        return self.send("scene")

    def dump(self):
        return self.send("dump")

    def store(self, key):
        return self.send("store " + key)

    def tap(self, point):
        self.send("tap %g %g" % (point[0], point[1]))

    def wait_for(self, screen, seconds=20):
        """Until `screen` runs, then 1.5 s more: menus fly in from the left for 1.3 s."""
        for _ in range(int(seconds / 0.25)):
            if self.scene() == screen:
                self.send("wait 1.5")
                return
            self.send("wait 0.25")
        raise Failure("%s did not appear; the screen is %s" % (screen, self.scene()))

    def main_layer(self):
        for child in self.dump()["children"]:
            return child
        return None


def walk(node):
    yield node
    for child in node["children"]:
        yield from walk(child)


def centre(node):
    x, y, w, h = node["world"]
    return (x + w / 2, y + h / 2)


def alert_buttons(screen):
    """The buttons of the open alerts, first button first."""
    buttons = []
    for node in walk(screen):
        if node["tag"] == ALERT_DIALOG_TAG:
            buttons += [n for n in walk(node) if n["class"].startswith("MenuItem")]
    return buttons


def close_alerts(game, after_tap=None):
    """Taps the first button of each open alert (at most three), once it has popped in, and
    calls `after_tap()` after each."""
    for _ in range(3):
        buttons = alert_buttons(game.main_layer())
        if not buttons:
            return
        game.send("wait 0.3")
        game.tap(centre(alert_buttons(game.main_layer())[0]))
        if after_tap:
            after_tap()
        game.send("wait 0.5")


def differences_to_find(screen):
    """A spot (tags 691..700) is a difference when it lies on one photo only; its mark (701..710)
    tells it was found."""
    by_tag = {child["tag"]: child for child in screen["children"]}
    points = []
    for patch in range(1, 6):
        left, right = by_tag.get(689 + 2 * patch), by_tag.get(690 + 2 * patch)
        if (left is None) == (right is None) or 699 + 2 * patch in by_tag:
            continue
        spot = left or right
        if spot["class"] == "Spot":
            points.append(centre(spot))
    return points


def level_one_tile(screen):
    tiles = [n for n in walk(screen) if n["class"] == "Frame"]
    if not tiles:
        raise Failure("the level grid has no tiles")
    # The top row holds levels 1 to 4, left to right.
    return min(tiles, key=lambda t: (-round(t["world"][1] + t["world"][3]), t["world"][0]))


def exit_status(failed):
    """A test's exit status: each failure printed on a line of its own, 1 when there was any."""
    for what in failed:
        print("FAILED: " + what)
    return 1 if failed else 0


def open_classic_packages(game):
    """From the launch to the package screen of classic mode: main menu "play", "classic", the
    first visit's message closed; the page last chosen rests in the middle."""
    game.wait_for("MainScene")
    game.tap((490, 380))  # "play"
    game.wait_for("GameSelectionScene")
    game.tap((490, 380))  # "classic"
    game.wait_for("WorldSelectionScene")
    close_alerts(game)


def open_classic_level_grid(game):
    """From the launch to package 1's levels in classic mode."""
    open_classic_packages(game)
    game.tap((400, 240))  # package 1 rests in the middle on a first visit
    game.wait_for("LevelSelectionScene")


def open_classic_level_one(game):
    """From the launch to level 1 of package 1 in classic mode: its levels, the top-left tile."""
    open_classic_level_grid(game)
    game.tap(centre(level_one_tile(game.main_layer())))
