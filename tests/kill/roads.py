"""The scripted play of the kill test: a classic or expert level, a challenge run or a versus
match of package 1, from the main menu to its result screen, through `corvana --script -`.

The run looks at the committed store before every command. A road tells it what it is
about to write that may legally replace a stored value (`run.may_write`), taps the button
that opens the result screen through it (`run.open_result`: the screen writes as it is
built, and kills aim there) and names the keys that screen must have made durable
(`run.result_shown`)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from corvana_client import (Failure, centre, close_alerts, differences_to_find,  # noqa: E402
                            walk)

PLAY = (490, 380)
MODES = {"classic": (490, 380), "versus": (490, 310), "challenge": (490, 240),
         "expert": (490, 170)}
# Per mode: the prefixes of the unlocked, played, best score and star keys of a level.
LEVEL_KEYS = {"classic": ("unlocked_classic", "played_classic_w_l", "score_classic",
                          "star_classic"),
              "expert": ("unlocked_mm", "played_mm", "score_mm", "star_mm")}
PACKAGE_PAGE = (400, 240)  # package 1 rests in the middle, first and once chosen last
NEXT = (760, 70)  # the interstitial's "next"
LETS_ROCK = (400, 62)
ARROWS = {("leftphoto", -1): (80, 250), ("leftphoto", 1): (320, 250),
          ("rightphoto", -1): (480, 250), ("rightphoto", 1): (720, 250)}
LEFT_X, RIGHT_X, PHOTO_Y, PHOTO = 20, 410, 50, 370
TAG_RIGHT_PHOTO = 682
PATCH_TAGS = range(691, 711)  # spots, their twins and their marks


def item_at(screen, point):
    for node in walk(screen):
        if node["class"].startswith("MenuItem"):
            x, y, w, h = node["world"]
            if x <= point[0] <= x + w and y <= point[1] <= y + h:
                return node
    return None


def wait_until_enabled(game, point, seconds=30):
    """The interstitial counts its bonus first; its buttons take taps only afterwards."""
    for _ in range(int(seconds / 0.25)):
        item = item_at(game.main_layer(), point)
        if item is not None and item.get("enabled"):
            return
        game.send("wait 0.25")
    raise Failure("the button at %s never became usable" % (point,))


def level_tile(screen, level):
    tiles = [n for n in walk(screen) if n["class"] == "Frame"]
    if len(tiles) != 8:
        raise Failure("the level grid has %d tiles" % len(tiles))
    # Two rows of four, levels 1 to 4 on top, left to right.
    tiles.sort(key=lambda t: (-round(t["world"][1] + t["world"][3]), t["world"][0]))
    return tiles[level - 1]


def other_photo(x, mirrored):
    """The same place of the photo on the other copy."""
    if mirrored:
        return 800 - x
    return x + RIGHT_X - LEFT_X if x < RIGHT_X else x - (RIGHT_X - LEFT_X)


def on_left(x):
    return x < RIGHT_X


def is_mirrored(screen):
    return any(c["tag"] == TAG_RIGHT_PHOTO and c["flipX"] for c in screen["children"])


def miss_point(screen, rng, left_only):
    """A point of a photo that no patch covers, on either copy."""
    mirrored = is_mirrored(screen)
    boxes = []
    for child in screen["children"]:
        if child["tag"] in PATCH_TAGS:
            x, y, w, h = child["world"]
            boxes.append((x, y, w, h))
            a, b = sorted((other_photo(x, mirrored), other_photo(x + w, mirrored)))
            boxes.append((a, y, b - a, h))
    for _ in range(50):
        x = rng.uniform(LEFT_X + 5, LEFT_X + PHOTO - 5)
        if not left_only and rng.random() < 0.5:
            x += RIGHT_X - LEFT_X
        y = rng.uniform(PHOTO_Y + 5, PHOTO_Y + PHOTO - 5)
        if not any(bx - 4 <= x <= bx + w + 4 and by - 4 <= y <= by + h + 4
                   for bx, by, w, h in boxes):
            return (x, y)
    return None


class Photo:
    """Clears the photo on screen, dawdling now and then and missing with the chance `misses`
    before each difference, and `late_misses` times before the last one, so that some plays
    score below the best. Counts the points each side took (versus scoring)."""

    def __init__(self, game, rng, misses, left_only, late_misses=0):
        self.game, self.rng = game, rng
        self.misses, self.left_only, self.late_misses = misses, left_only, late_misses
        self.left = self.right = 0

    def clear(self):
        game = self.game
        game.wait_for("GameScene")
        for _ in range(12):
            screen = game.main_layer()
            points = differences_to_find(screen)
            if not points:
                break
            game.send("wait %.2f" % self.rng.choice([0.2, 0.2, 0.5, 2.0]))
            count = int(self.rng.random() < self.misses)
            if len(points) == 1:
                count += self.late_misses
            for _ in range(count):
                miss = miss_point(screen, self.rng, self.left_only)
                if miss:
                    self.tap(miss, False)
            x, y = points[0]
            # The mask hides the right copy; versus players share both.
            if (self.left_only and not on_left(x)) or (not self.left_only and
                                                       self.rng.random() < 0.5):
                x = other_photo(x, is_mirrored(screen))
            self.tap((x, y), True)
        else:
            raise Failure("the photo's differences did not all count as found")
        game.wait_for("ClearScene")
        wait_until_enabled(game, NEXT)

    def tap(self, point, correct):
        self.game.tap(point)
        points = 2 if correct else -1
        if on_left(point[0]):
            self.left += points
        else:
            self.right += points


def enter_mode(run, mode):
    game = run.game
    game.wait_for("MainScene")
    game.tap(PLAY)
    game.wait_for("GameSelectionScene")
    game.tap(MODES[mode])


def choose_package(run):
    run.game.wait_for("WorldSelectionScene")
    close_alerts(run.game)
    run.may_write("wslastpage", 2)
    run.game.tap(PACKAGE_PAGE)


def choose_level(run, prefix):
    """One of the open levels of the top row."""
    game = run.game
    game.wait_for("LevelSelectionScene")
    open_levels = [lv for lv in range(1, 5) if game.store("%s1%d" % (prefix, lv))]
    level = run.rng.choice(open_levels or [1])
    game.tap(centre(level_tile(game.main_layer(), level)))
    return level


def play_level(run, mode):
    """A level of classic or expert mode: the masked or mirrored right copy is never tapped."""
    game, rng = run.game, run.rng
    unlocked, played, score, star = LEVEL_KEYS[mode]
    enter_mode(run, mode)
    choose_package(run)
    level = choose_level(run, unlocked)
    for photo in (1, 2, 3):
        # A miss costs 20 s and a find gives 10 back, so only misses late in the level lower
        # the score; six of them stay well within the 180 s.
        late = rng.choice([0, 0, 0, 2, 3, 4, 5, 6]) if photo == 3 else 0
        Photo(game, rng, misses=0.1, left_only=True, late_misses=late).clear()
        if photo < 3:
            game.tap(NEXT)
    run.open_result(NEXT)
    game.wait_for("ClassicOrMMModeResultScene")
    keys = ["%s1%d" % (prefix, level) for prefix in (played, score, star)]
    if level < 8:
        keys.append("%s1%d" % (unlocked, level + 1))
    run.result_shown(mode, keys, {keys[0]: 1})


def play_challenge(run):
    game, rng = run.game, run.rng
    enter_mode(run, "challenge")
    choose_package(run)
    for photo in range(1, 13):
        # Photos 11 and 12 hide the right copy: taps go to the left one.
        Photo(game, rng, misses=0.1, left_only=True).clear()
        if photo < 12:
            game.tap(NEXT)
    run.open_result(NEXT)
    game.wait_for("ChallengeModeResultScene")
    run.result_shown("challenge", ["score_challenge1"], {})


def choose_profile_photos(run):
    game = run.game
    game.wait_for("VSConfigScene")
    close_alerts(game)
    for _ in range(run.rng.randrange(3)):
        key, step = run.rng.choice(sorted(ARROWS))
        index = game.store(key)
        run.may_write(key, (index + step - 1) % 30 + 1)
        item = item_at(game.main_layer(), ARROWS[(key, step)])
        if item is None:
            raise Failure("no arrow at %s" % (ARROWS[(key, step)],))
        game.tap(centre(item))
    game.tap(LETS_ROCK)


def play_versus(run):
    game, rng = run.game, run.rng
    enter_mode(run, "versus")
    choose_profile_photos(run)
    choose_package(run)
    level = choose_level(run, "unlocked_vs")
    left = right = 0
    for photo in (1, 2, 3):
        played = Photo(game, rng, misses=0.25, left_only=False)
        played.clear()
        left, right = left + played.left, right + played.right
        if photo < 3:
            game.tap(NEXT)
    run.may_write("score_vs_left1%d" % level, left)
    run.may_write("score_vs_right1%d" % level, right)
    run.open_result(NEXT)
    game.wait_for("VSModeResultScene")
    keys = ["score_vs_left1%d" % level, "score_vs_right1%d" % level, "played_vs1%d" % level]
    if level < 8:
        keys.append("unlocked_vs1%d" % (level + 1))
    run.result_shown("versus", keys, {keys[0]: left, keys[1]: right, keys[2]: 1})


ROADS = {"classic": lambda run: play_level(run, "classic"),
         "expert": lambda run: play_level(run, "expert"),
         "challenge": play_challenge, "versus": play_versus}
