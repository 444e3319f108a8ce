"""The web build's saved progress in headless Chromium: a second tab of the game (with the Web
Locks API or without) is told that it keeps nothing and leaves the first tab's stars alone; a tab closed on the last clear screen,
or at once after its "next", keeps the level; a storage quota of one byte is told and the
progress is saved once there is room; a database held open by a tab of an older version
neither keeps the game on its loading screen nor is kept from moving on.

usage: storage_test.py SITE CHROMIUM CLASSES ASSETS"""
import os
import shutil
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from chromium import Browser, ProtocolError  # noqa: E402
from classic_level import check_progress, clear_photo  # noqa: E402
from corvana_client import (CLASSIC_ROAD, Failure, exit_status,  # noqa: E402
                            open_classic_level_one, require, skip)
from web_test import NOTICE, VISIBILITY, Site, open_game, prepare  # noqa: E402

GAME = "index.html?automation&lang=en&seed=11"
SAVED = "Module.deviceFiles.saveState === 'saved' && !Module.deviceFiles.syncing"
# The second swatch of the main menu's theme colours, and the red it stores.
SWATCH = (120, 35)
SWATCH_RED = "theme_r"


def game_page(browser, site, before=None):
    page = browser.new_page()
    prepare(page)
    if before:
        before(page)
    game = open_game(page, site.url + GAME)
    game.wait_for("MainScene")
    return page, game


def to_last_clear_screen(game):
    """Level 1 of package 1 played to the clear screen of its third photo."""
    open_classic_level_one(game)
    for photo in (1, 2, 3):
        game.wait_for("GameScene")
        clear_photo(game, photo)
        game.wait_for("ClearScene")
        if photo < 3:
            game.send("wait 2.5")
            game.tap((760, 70))  # "next"


def progress_in_a_new_tab(browser, site, what):
    page, game = game_page(browser, site)
    print("%s, in a new tab:" % what)
    failed = ["%s: %s" % (what, fault) for fault in check_progress(game)]
    page.call("Page.close")
    return failed


def two_tabs(chromium, site):
    """The first tab plays a level; the second, opened meanwhile, is told and changes the theme
    after the level: its copy must not replace the first tab's."""
    browser = Browser(chromium)
    try:
        first, first_game = game_page(browser, site)
        second, second_game = game_page(browser, site)
        told = second.evaluate(NOTICE)
        print("the second tab says: %r" % told)
        failed = [] if "another tab" in told else ["the second tab was not told"]
        if "another tab" in first.evaluate(NOTICE):
            failed.append("the first tab was told it is the second")
        # Touches reach only the tab in front.
        first.call("Page.bringToFront")
        to_last_clear_screen(first_game)
        if not first.wait_until(SAVED, 20):
            failed.append("the first tab's level was not saved in 20 s")
        second.call("Page.bringToFront")
        second_game.tap(SWATCH)
        second_game.send("wait 1")
        second.wait_until("!Module.deviceFiles.syncing", 10)
        for page in (first, second):
            page.call("Page.close")
        return failed + progress_in_a_new_tab(browser, site, "after two tabs")
    finally:
        browser.close()


def closed_on_the_result(chromium, site, after_next):
    """The tab closed 0.1 s into the last clear screen, or at once after its "next"."""
    what = "closed at once after the last next" if after_next else \
        "closed on the last clear screen"
    browser = Browser(chromium)
    try:
        page, game = game_page(browser, site)
        to_last_clear_screen(game)
        if after_next:
            game.send("wait 2.5")
            game.tap((760, 70))
        else:
            game.send("wait 0.1")
        page.call("Page.close")
        return progress_in_a_new_tab(browser, site, what)
    finally:
        browser.close()


NO_WEB_LOCKS = """Object.defineProperty(Navigator.prototype, "locks", {get: () => undefined});"""


def two_tabs_without_web_locks(chromium, site):
    """A page not served securely has no Web Locks: the first tab answers the second."""
    browser = Browser(chromium)
    try:
        def without_locks(page):
            page.call("Page.addScriptToEvaluateOnNewDocument", {"source": NO_WEB_LOCKS})
        first, _ = game_page(browser, site, without_locks)
        second, _ = game_page(browser, site, without_locks)
        told = second.evaluate(NOTICE)
        print("without Web Locks the second tab says: %r" % told)
        failed = [] if "another tab" in told else ["without Web Locks the second tab was not told"]
        if "another tab" in first.evaluate(NOTICE):
            failed.append("without Web Locks the first tab was told it is the second")
        return failed
    finally:
        browser.close()


def one_byte_quota(chromium, site):
    """With a quota of one byte the page says progress could not be saved; once the quota is
    lifted the next save (the tab hidden) keeps everything, the theme chosen meanwhile too."""
    origin = urllib.parse.urlsplit(site.url)
    origin = "%s://%s" % (origin.scheme, origin.netloc)
    browser = Browser(chromium)
    try:
        page, game = game_page(browser, site, lambda page: page.call(
            "Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 1}))
        failed = []
        game.tap(SWATCH)
        if not page.wait_until("Module.deviceFiles.saveState === 'failed'", 20):
            failed.append("a save beyond the quota was not reported failed: %s" %
                          page.evaluate("Module.deviceFiles.saveState"))
        told = page.evaluate(NOTICE)
        print("with a quota of one byte the page says: %r" % told)
        if "could not be saved" not in told:
            failed.append("a full storage was not told")

        page.call("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 1 << 30})
        # The tab hidden and shown: the next save, which copies everything again.
        page.evaluate(VISIBILITY % "true")
        page.evaluate(VISIBILITY % "false")
        if not page.wait_until(SAVED, 20):
            failed.append("the save after the quota was lifted did not complete: %s" % page.evaluate(
                "JSON.stringify([Module.deviceFiles.saveState, Module.deviceFiles.syncing, Module.deviceFiles.attempt, Module.deviceFiles.saveError])"))
        red = game.store(SWATCH_RED)
        page.call("Page.close")
        page, game = game_page(browser, site)
        kept = game.store(SWATCH_RED)
        print("theme red %d chosen, %d after reopening" % (red, kept))
        if kept != red:
            failed.append("the theme chosen while storage was full was lost")
        return failed
    finally:
        browser.close()


# A connection of an older version that ignores a version change, from a page of the site.
HOLD_OLD_VERSION = """new Promise((resolve) => {
  const request = indexedDB.open("/data", 1);
  request.onsuccess = () => { window.held = request.result; resolve(true); };
  request.onerror = () => resolve(false);
})"""
OPEN_NEWER_VERSION = """new Promise((resolve) => {
  const request = indexedDB.open("/data", 99);
  request.onsuccess = () => { request.result.close(); resolve("opened"); };
  request.onerror = () => resolve("error");
  request.onblocked = () => setTimeout(() => resolve("blocked"), 3000);
})"""


def version_changes(chromium, site):
    """An older tab's connection that does not step aside: the game starts anyway and says
    why it keeps nothing. A newer version elsewhere: the game's connection steps aside."""
    failed = []
    browser = Browser(chromium)
    try:
        other = browser.new_page()
        other.call("Page.navigate", {"url": site.url + "manifest.webmanifest"})
        other.wait_until("document.readyState === 'complete'", 20)
        if not other.evaluate(HOLD_OLD_VERSION):
            raise Failure("the older connection could not be opened")
        try:
            page, _ = game_page(browser, site)
        except Failure as failure:
            return ["a blocked database kept the game from starting: %s" % failure]
        told = page.evaluate(NOTICE)
        print("blocked by an older tab the page says: %r" % told)
        if "another tab" not in told:
            failed.append("a blocked database was not told")
    finally:
        browser.close()

    browser = Browser(chromium)
    try:
        page, _ = game_page(browser, site)
        page.wait_until(SAVED, 20)
        other = browser.new_page()
        other.call("Page.navigate", {"url": site.url + "manifest.webmanifest"})
        other.wait_until("document.readyState === 'complete'", 20)
        answer = other.evaluate(OPEN_NEWER_VERSION, timeout=30)
        # The game's own open again is refused a moment later.
        page.wait_until(NOTICE + ".includes('reload')", 10)
        told = page.evaluate(NOTICE)
        print("a newer version opened beside the game: %s; the game says %r" % (answer, told))
        if answer != "opened":
            failed.append("the game's connection blocked a newer version (%s)" % answer)
        elif "reload" not in told:
            failed.append("the game did not say that a newer version took its storage")
    finally:
        browser.close()
    return failed


def main():
    site_dir, chromium, classes, assets = sys.argv[1:5]
    if not os.path.isfile(os.path.join(site_dir, "corvana.wasm")):
        skip("no web build in %s (make web)" % site_dir)
    if not shutil.which(chromium):
        skip("no Chromium (%s)" % chromium)
    require(classes, assets, CLASSIC_ROAD)
    site = Site(site_dir)
    cases = {
        "two tabs": lambda: two_tabs(chromium, site),
        "two tabs without Web Locks": lambda: two_tabs_without_web_locks(chromium, site),
        "closed on the last clear screen": lambda: closed_on_the_result(chromium, site, False),
        "closed after the last next": lambda: closed_on_the_result(chromium, site, True),
        "one-byte quota": lambda: one_byte_quota(chromium, site),
        "version changes": lambda: version_changes(chromium, site),
    }
    only = sys.argv[5:]
    failed = []
    try:
        for name, case in cases.items():
            if only and name not in only:
                continue
            print("== " + name)
            try:
                failed += case()
            except (Failure, ProtocolError) as failure:
                failed.append("%s: %s" % (name, failure))
    finally:
        site.shutdown()
    return exit_status(failed)


if __name__ == "__main__":
    sys.exit(main())
