"""The web build on a phone held sideways (844 x 390 CSS px at 3 device pixels a CSS px) in
headless Chromium, with real touch events: a tap 3 CSS px beside a difference finds it, a
pinch zooms both photos to twice their size without costing a miss, and a difference is found
in the zoomed view; every button and swatch of the screens on the way (main menu, album,
modes, packages, levels, play, pause, photo cleared) answers a touch area of at least 44 CSS px
a side. With the screen's safe-area insets of a notched phone, the game keeps inside them and
the theme colour fills the screen under them. Leaves screenshots of the play screen, plain and
zoomed, and of the main menu with insets, in WORKDIR.

usage: touch_test.py SITE CHROMIUM ASSETS CLASSES WORKDIR"""
import base64
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from automation import png_rows  # noqa: E402
from chromium import Browser, ProtocolError  # noqa: E402
from corvana_client import (CLASSIC_ROAD, Failure, centre, close_alerts,  # noqa: E402
                            differences_to_find, exit_status, level_one_tile, require, skip,
                            walk)
from web_test import DESIGN, Site, WebGame, open_game  # noqa: E402

PHONE = (844, 390)
DENSITY = 3
# The design shows whole: 390 / 480 CSS px a point.
SCALE = min(PHONE[0] / DESIGN[0], PHONE[1] / DESIGN[1])
THUMB = 44  # CSS px, the least touch area a side
LEFT_PHOTO, RIGHT_PHOTO = (20, 50, 370, 370), (410, 50, 370, 370)
TAG_LEFT_PHOTO = 681
# A notched phone held sideways: the notch on the left, the home bar at the bottom (CSS px).
INSETS = {"left": 47, "right": 47, "top": 0, "bottom": 21}


class PhoneGame(WebGame):
    """The game on the phone-sized page; fingers move in steps, a frame each."""

    def css_point(self, point):
        left = (PHONE[0] - DESIGN[0] * SCALE) / 2
        top = (PHONE[1] - DESIGN[1] * SCALE) / 2
        return left + point[0] * SCALE, top + (DESIGN[1] - point[1]) * SCALE

    def touch(self, kind, css_points):
        touches = [{"x": x, "y": y, "id": i + 1} for i, (x, y) in enumerate(css_points)]
        self.page.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": touches})
        self.send("frames 1")

    def tap_css(self, css_point):
        self.touch("touchStart", [css_point])
        self.touch("touchEnd", [])

    def pinch(self, middle, start, end, steps=12):
        """Two fingers either side of a design point, `start` apart, spread to `end` apart
        (CSS px)."""
        x, y = self.css_point(middle)
        spreads = [start + (end - start) * i / steps for i in range(steps + 1)]
        self.touch("touchStart", [(x - start / 2, y), (x + start / 2, y)])
        for spread in spreads[1:]:
            self.touch("touchMove", [(x - spread / 2, y), (x + spread / 2, y)])
        self.touch("touchEnd", [])


def inside(rect, point):
    x, y, w, h = rect
    return x <= point[0] <= x + w and y <= point[1] <= y + h


def labels(screen):
    return {n["tag"]: n.get("text", "") for n in screen["children"] if n["class"] == "Label"}


def found_label(screen):
    return labels(screen).get(688, "")


def time_left(screen):
    return int(labels(screen).get(683, "0"))


def spot_box(screen, point):
    """The world box of the spot whose centre is `point`."""
    return next(n["world"] for n in screen["children"]
                if n["class"] == "Spot" and centre(n) == point)


def small_touch_areas(game, where):
    """The menu items of the running screen whose touch area is under THUMB CSS px a side."""
    small = []
    items = [n for n in walk(game.main_layer()) if "touch" in n]
    if not items:
        raise Failure("%s: no menu item reports its touch area" % where)
    for item in items:
        width, height = item["touch"][2] * SCALE, item["touch"][3] * SCALE
        if width < THUMB or height < THUMB:
            small.append("%s: a %s (tag %d) answers %.1f x %.1f CSS px" %
                         (where, item["class"], item["tag"], width, height))
    return small, len(items)


def main():
    site_dir, chromium, assets, classes, work = sys.argv[1:6]
    if not os.path.isfile(os.path.join(site_dir, "corvana.wasm")):
        skip("no web build in %s (make web)" % site_dir)
    if not shutil.which(chromium):
        skip("no Chromium (%s)" % chromium)
    require(classes, assets, CLASSIC_ROAD)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    site = Site(site_dir)
    failed = []
    try:
        failed += in_a_browser(chromium, lambda browser: play_on_a_phone(browser, site, work))
        # A browser of its own: a second tab of the game would say so over the menu.
        failed += in_a_browser(chromium, lambda browser: within_safe_area(browser, site, work))
    finally:
        site.shutdown()
    return exit_status(failed)


def in_a_browser(chromium, run):
    browser = Browser(chromium)
    try:
        return run(browser)
    except (Failure, ProtocolError) as failure:
        return [str(failure)]
    finally:
        browser.close()


def play_on_a_phone(browser, site, work):
    page = browser.new_page()
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": PHONE[0], "height": PHONE[1], "deviceScaleFactor": DENSITY,
               "mobile": True})
    page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    open_game(page, site.url + "index.html?automation&lang=en&seed=11")
    return play(PhoneGame(page), work)


def within_safe_area(browser, site, work):
    """The canvas (and with it every button) keeps out of the insets; the page under them shows
    the bars' colour."""
    page = browser.new_page()
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": PHONE[0], "height": PHONE[1], "deviceScaleFactor": DENSITY, "mobile": True})
    page.call("Emulation.setSafeAreaInsetsOverride", {"insets": INSETS})
    game = WebGame(page)
    open_game(page, site.url + "index.html?automation&lang=en&seed=11")
    game.wait_for("MainScene")
    game.send("wait 1.5")
    left, top, right, bottom = page.evaluate(
        "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom]; })()")
    safe = (INSETS["left"], INSETS["top"], PHONE[0] - INSETS["right"], PHONE[1] - INSETS["bottom"])
    print("with insets %s the canvas lies at %s, the safe area %s" %
          (INSETS, [left, top, right, bottom], safe))
    failed = []
    if [left, top, right, bottom] != list(safe):
        failed.append("the canvas %s is not the safe area %s" % ([left, top, right, bottom], safe))
    path = os.path.join(work, "safe-area.png")
    with open(path, "wb") as f:
        f.write(base64.b64decode(page.call("Page.captureScreenshot", {"format": "png"})["data"]))
    rows = png_rows(path)
    middle = rows[len(rows) // 2]
    # Under the left inset, and the game's own bar just inside the canvas.
    under, bar = middle[INSETS["left"] * DENSITY // 2], middle[(INSETS["left"] + 2) * DENSITY]
    below = rows[-INSETS["bottom"] * DENSITY // 2][len(middle) // 2]
    print("the page under the insets %s and %s, the game's bar %s" % (under, below, bar))
    if under != bar or below != bar:
        failed.append("the page under the insets (%s, %s) is not the bars' colour %s" %
                      (under, below, bar))
    return failed


def check_buttons(game, where, failed, counted):
    small, count = small_touch_areas(game, where)
    failed += small
    counted.append("%s %d" % (where, count))


def item_with_text(screen, text):
    """The menu item that shows a label of `text`."""
    for node in walk(screen):
        if "touch" in node and any(n.get("text") == text for n in walk(node)):
            return node
    raise Failure("no button %r on %s" % (text, screen["class"]))


def play(game, work):
    failed, counted = [], []

    def rest_and_check(screen, where):
        game.wait_for(screen)
        close_alerts(game)
        game.send("wait 1.5")  # the menus fly in
        check_buttons(game, where, failed, counted)

    rest_and_check("MainScene", "main menu")
    game.tap(centre(item_with_text(game.main_layer(), "photo album")))
    rest_and_check("SlideShowScene", "album")
    game.send("back")
    rest_and_check("MainScene", "main menu again")
    game.tap((490, 380))  # "play"
    rest_and_check("GameSelectionScene", "modes")
    game.tap((490, 380))  # "classic"
    rest_and_check("WorldSelectionScene", "packages")
    game.tap((400, 240))  # package 1
    rest_and_check("LevelSelectionScene", "levels")
    game.tap(centre(level_one_tile(game.main_layer())))
    game.wait_for("GameScene")
    game.send("wait 1")
    check_buttons(game, "play screen", failed, counted)
    game.screenshot(os.path.join(work, "play.png"))

    # 3 CSS px left of a difference's box, level with its middle.
    screen = game.main_layer()
    targets = differences_to_find(screen)
    if len(targets) < 2:
        raise Failure("the play screen has %d differences to find" % len(targets))
    box = spot_box(screen, targets[0])
    x, y = game.css_point((box[0], box[1] + box[3] / 2))
    game.tap_css((x - 3, y))
    game.send("wait 0.5")
    screen = game.main_layer()
    print("a tap 3 CSS px beside a difference: %r found, %d s left" %
          (found_label(screen), time_left(screen)))
    if found_label(screen) != "1/3":
        failed.append("a tap 3 CSS px beside a difference did not find it (%r)" %
                      found_label(screen))

    # Pinch about the next difference, from 60 to 120 CSS px: twice the size.
    before = time_left(screen)
    target = targets[1]
    photo = LEFT_PHOTO if inside(LEFT_PHOTO, target) else RIGHT_PHOTO
    # The fingers start on the same photo, whatever its edges.
    middle = (min(max(target[0], photo[0] + 40), photo[0] + photo[2] - 40), target[1])
    game.pinch(middle, 60, 120)
    game.send("wait 0.5")
    screen = game.main_layer()
    left_photo = next(n for n in screen["children"] if n["tag"] == TAG_LEFT_PHOTO)
    zoom = left_photo["world"][2] / LEFT_PHOTO[2]
    print("after the pinch: the photos at %.2f times, %d s left (%d before)" %
          (zoom, time_left(screen), before))
    if abs(zoom - 2) > 0.05:
        failed.append("a pinch from 60 to 120 CSS px zoomed the photos %.2f times, not 2" % zoom)
    if time_left(screen) < before - 5:
        failed.append("the pinch cost time: %d s left, %d before" % (time_left(screen), before))
    game.screenshot(os.path.join(work, "zoomed.png"))

    visible = [p for p in differences_to_find(screen)
               if inside(LEFT_PHOTO, p) or inside(RIGHT_PHOTO, p)]
    if not visible:
        failed.append("no difference left in the zoomed view")
    else:
        box = spot_box(screen, visible[0])
        print("zoomed, a difference %.0f x %.0f points at %r" % (box[2], box[3], visible[0]))
        game.tap(visible[0])
        game.send("wait 0.6")
        screen = game.main_layer()
        print("tapped in the zoomed view: %r found" % found_label(screen))
        if found_label(screen) != "2/3":
            failed.append("a tap on a difference in the zoomed view did not find it (%r)" %
                          found_label(screen))
        game.screenshot(os.path.join(work, "zoomed-found.png"))

    game.tap((720, 450))  # pause
    game.wait_for("PauseScene")
    game.send("wait 1")
    check_buttons(game, "pause", failed, counted)
    game.send("back")  # resume
    game.wait_for("GameScene")
    game.send("wait 1")
    game.tap((284, 450))  # the hint shows the last difference
    game.wait_for("ClearScene")
    game.send("wait 2.5")
    check_buttons(game, "photo cleared", failed, counted)
    print("touch areas checked (screen, items): " + ", ".join(counted))
    return failed


if __name__ == "__main__":
    sys.exit(main())
