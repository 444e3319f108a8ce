// The package selection: the remembered page, the arrows, choosing a package per mode, the
// first-time and challenge messages, the header and page texts, back and leaving the stage.
#include <string>

#include "CCScrollLayer.h"
#include "Helper.h"
#include "WorldSelectionScene.h"
#include "corvana/settings.h"
#include "selection_fixture.h"

namespace {

// Enters the package selection in a chosen mode and drives it by taps, arrows and the back key,
// then checks the strip's page, the stored "wslastpage", the message and the screen that follows.
// Strip pages count from 1 and package n lies on page n + 1, because page 1 is the more-games
// page. An open message keeps taps from choosing a package, so tests that choose one close it
// first or use versus mode, which shows none. Sounds and host calls are recorded, and tests clear
// them just before the action they measure.
class PackagesTest : public SelectionTest {
  protected:
    /// Runs the screen in `mode` and lets the strip and the message settle.
    WorldSelectionScene* runPackages(GameModes mode) {
        // The mode comes first, because the screen picks its message, header and page lines by it.
        managerFor(mode);
        WorldSelectionScene* screen = run<WorldSelectionScene>(WorldSelectionScene::scene());
        harness().advance(0.3f);
        return screen;
    }
    /// Runs the screen once in `mode` and leaves it again.
    void visitPackages(GameModes mode) {
        runPackages(mode);
        // An empty scene takes over so that the screen really leaves before the next entry; the
        // frame carries out the switch.
        engine::Director::instance().replaceScene(engine::Scene::create());
        harness().frame();
    }

    CCScrollLayer* strip() {
        return static_cast<CCScrollLayer*>(harness().findByClass("CCScrollLayer"));
    }
    /// The strip page whose centre is in the middle of the screen (0 when none is).
    int pageInTheMiddle() {
        // A page counts when its local centre (400, 240) lands exactly on world x = 400. During a
        // slide no page need match and the answer is 0, so let the strip settle first. Children
        // are in page order, which turns index i into page i + 1.
        CCScrollLayer* s = strip();
        for (std::size_t i = 0; i < s->children().size(); ++i) {
            if (s->children()[i]->convertToWorldSpace({400, 240}).x == 400) return int(i) + 1;
        }
        return 0;
    }
    // The place of "select" on whichever page is centred, so the strip must be at rest for the tap
    // to choose the intended package.
    void tapSelect() { harness().tap({400, 84}); }
    void arrow(const char* picture) { harness().tap(centreOf(button(picture))); }
    // Messages depend on the mode and on earlier visits, so this does nothing when none is open.
    // Closing one plays a click, so clear the effects afterwards if clicks are counted.
    void closeAnyMessage() {
        if (alertLayer()) tapAlertButton(0);
    }
};

TEST_F(PackagesTest, FirstEntryInEveryModeSlidesFromPageOneToPackageOne) {
    for (GameModes mode : {GameModeClassic, GameModeMM, GameModeChallenge, GameModeVS}) {
        managerFor(mode);
        run<WorldSelectionScene>(WorldSelectionScene::scene());
        // The page number is already the target one frame after entry, while the strip is still
        // moving. Only its position can tell when the slide is over, hence the two separate
        // checks.
        EXPECT_EQ(strip()->currentPage(), 2) << mode;
        EXPECT_EQ(strip()->totalPages(), WorldSelectionScene::kPages);
        EXPECT_GT(strip()->position().x, -420) << "still sliding";
        harness().advance(0.25f);
        EXPECT_EQ(pageInTheMiddle(), 2) << mode;
    }
}

TEST_F(PackagesTest, ChoosingPackageFifteenIsRememberedInEveryMode) {
    runPackages(GameModeClassic);
    closeAnyMessage();
    // Page 16 is package 15. The move slides, so the tap has to wait for the strip to arrive.
    strip()->moveToPage(16);
    harness().advance(0.25f);
    clearEffects();
    tapSelect();
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(GameManager::sharedManager()->getworld(), 15);
    EXPECT_EQ(storedInt("wslastpage"), 16);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");

    EXPECT_EQ(committedInt("wslastpage"), 16);  // flushed: a kill now would keep it
    reopenStore();
    // Another mode after the reopening: the page is remembered once for all modes, not per mode.
    runPackages(GameModeMM);
    EXPECT_EQ(strip()->currentPage(), 16);
    EXPECT_EQ(pageInTheMiddle(), 16);
}

// A stored page number and the page the screen should open on.
struct StoredPageCase {
    const char* name;
    int stored;
    int shown;
};

class StoredPageTest : public PackagesTest, public ::testing::WithParamInterface<StoredPageCase> {};

// Pages 1 to 18 open as stored, while 0, -4, 19 and 1 << 30 all fall back to page 2, which is
// package 1. Versus mode shows no message that could get in the way.
TEST_P(StoredPageTest, OpensOnTheStoredPageOrPackageOne) {
    setInt("wslastpage", GetParam().stored);
    runPackages(GameModeVS);
    EXPECT_EQ(strip()->currentPage(), GetParam().shown);
    EXPECT_EQ(pageInTheMiddle(), GetParam().shown);
}

// Anything outside the strip, as a damaged store could hold, reads as never chosen.
INSTANTIATE_TEST_SUITE_P(
    Pages, StoredPageTest,
    ::testing::Values(StoredPageCase{"NeverSet", 0, 2}, StoredPageCase{"Package5", 6, 6},
                      StoredPageCase{"FirstPage", 1, 1}, StoredPageCase{"LastPage", 18, 18},
                      StoredPageCase{"PastTheEnd", 19, 2}, StoredPageCase{"Negative", -4, 2},
                      StoredPageCase{"Huge", 1 << 30, 2}),
    CaseName());

TEST_F(PackagesTest, ArrowsStepOverTheEndPagesToTheOtherEndsPackage) {
    runPackages(GameModeVS);
    struct Step {
        const char* arrow;
        int from, to;
    };
    // Each step starts where the one before ended: 2, 1, 17, 18, 2, 3, 2. Going left from page 1
    // passes over page 18, and going right from 18 passes over page 1, so wrapping round does not
    // land on the opposite end page.
    for (const Step& step : {Step{"leftarrow.png", 2, 1}, Step{"leftarrow.png", 1, 17},
                             Step{"rightarrow.png", 17, 18}, Step{"rightarrow.png", 18, 2},
                             Step{"rightarrow.png", 2, 3}, Step{"leftarrow.png", 3, 2}}) {
        ASSERT_EQ(strip()->currentPage(), step.from);
        clearEffects();
        arrow(step.arrow);
        EXPECT_EQ(strip()->currentPage(), step.to) << step.arrow << " from " << step.from;
        EXPECT_EQ(effectCount("turnpage.mp3"), 1);
        EXPECT_EQ(effectCount("click.mp3"), 0);
        // The slide must finish before the next arrow, or the page in the middle could not be
        // checked.
        harness().advance(0.25f);
        EXPECT_EQ(pageInTheMiddle(), step.to);
    }
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("wslastpage"));  // arrows store nothing
}

TEST_F(PackagesTest, ChallengeStartsTheRunAtOnce) {
    // Page 4 is package 3, the value expected from getworld below.
    setInt("wslastpage", 4);
    runPackages(GameModeChallenge);
    closeAnyMessage();
    GameManager* gm = GameManager::sharedManager();
    // Emptied first, so that the 8 read later can only come from setting up the run.
    gm->sethint(0);
    tapSelect();
    EXPECT_EQ(gm->getworld(), 3);
    EXPECT_EQ(gm->gethint(), 8);  // the run was set up
    EXPECT_EQ(storedInt("wslastpage"), 4);
    // Classic goes on to the level grid from here; challenge mode has no level to choose and loads
    // at once.
    EXPECT_EQ(runningClass(), "LoadingScene");
}

// What a mode announces on entry: the message, nullptr for none, and whether it returns on the
// next entry.
struct MessageCase {
    const char* name;
    GameModes mode;
    const char* message;  // nullptr: none
    bool again;           // shown on the second entry too
};

class MessageTest : public PackagesTest, public ::testing::WithParamInterface<MessageCase> {};

// Enters the same mode twice. The under-alert flag must follow the dialog both ways, set while it
// is open and cleared once its button is tapped.
TEST_P(MessageTest, ShownOnFirstEntryOrEveryEntry) {
    const MessageCase& c = GetParam();
    for (const bool first : {true, false}) {
        runPackages(c.mode);
        // Without a message the expression is false on both entries, and c.message is then never
        // turned into a string below.
        const bool expected = c.message && (first || c.again);
        ASSERT_EQ(alertLayer() != nullptr, expected) << (first ? "first" : "second");
        EXPECT_EQ(GameManager::sharedManager()->getisUnderAlert(), expected);
        if (expected) {
            EXPECT_EQ(alertTexts(), (std::vector<std::string>{c.message, "ok"}));
            clearEffects();
            tapAlertButton(0);
            EXPECT_EQ(alertLayer(), nullptr);
            EXPECT_FALSE(GameManager::sharedManager()->getisUnderAlert());
            EXPECT_EQ(effectCount("click.mp3"), 1);
        }
        // Leaves the screen so that the next pass is a fresh entry and not the same one still
        // running.
        engine::Director::instance().replaceScene(engine::Scene::create());
        harness().frame();
    }
}

// Classic, expert and versus give false for the second entry; only the challenge message returns
// every time.
INSTANTIATE_TEST_SUITE_P(
    Modes, MessageTest,
    ::testing::Values(
        MessageCase{"Classic", GameModeClassic, "15 pkg x 24 photos = 360 levels", false},
        MessageCase{"Expert", GameModeMM, "unique mirror mode and ultimate mask challenge", false},
        MessageCase{"Challenge", GameModeChallenge, "finish 12 photos asap to beat your high score",
                    true},
        MessageCase{"Versus", GameModeVS, nullptr, false}),
    CaseName());

TEST_F(PackagesTest, FirstTimeMessagesAreKeptApartPerMode) {
    // Uses up the classic first-time message, so one appearing in expert mode must hang on a flag
    // of its own.
    visitPackages(GameModeClassic);
    runPackages(GameModeMM);
    EXPECT_NE(alertLayer(), nullptr);
}

TEST_F(PackagesTest, MessageIsChineseOnAChineseDevice) {
    engine::setLanguageCode("zh");
    runPackages(GameModeChallenge);
    const std::vector<std::string> texts = alertTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], Helper::getLocalizedStringWithString(
                            "finish 12 photos asap to beat your high score"));
    // Needed besides the comparison above, which would also hold if the lookup handed back the
    // English text unchanged.
    EXPECT_NE(texts[0], "finish 12 photos asap to beat your high score");
    EXPECT_NE(findLabel("选择"), nullptr);
}

TEST_F(PackagesTest, TapOnAPackageDuringTheMessageOnlyClicksWhileArrowsWork) {
    runPackages(GameModeChallenge);
    ASSERT_NE(alertLayer(), nullptr);
    // 0 is no package number, so a package chosen by mistake would show in the check at the end.
    GameManager::sharedManager()->setworld(0);
    clearEffects();
    tapSelect();
    // Gives a screen change wrongly asked for by the tap a frame to take place before the running
    // screen is checked.
    harness().frame();
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(runningClass(), "WorldSelectionScene");
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("wslastpage"));
    EXPECT_EQ(GameManager::sharedManager()->getworld(), 0);

    // The strip opened on page 2, so one step right gives 3. The message stays open throughout.
    arrow("rightarrow.png");
    EXPECT_EQ(strip()->currentPage(), 3);
    EXPECT_NE(alertLayer(), nullptr);
}

TEST_F(PackagesTest, AlertButtonOverThePackageIconTakesTheTap) {
    // The shipped pictures' sizes: the button's top (y 125..175) overlaps the icon (160..320).
    writePicture("dialogBox.png", {420, 260});
    // Replaces the fixture's 120 x 40 button and has to be written before the screen that uses it
    // runs. At the smaller size the button ends at y = 142 and would not reach the icon.
    writePicture("dialogButton.png", {140, 50});
    runPackages(GameModeChallenge);
    ASSERT_NE(alertLayer(), nullptr);
    GameManager::sharedManager()->setworld(0);
    // y = 170 lies in both the button (125..175) and the icon (160..320), so the tap shows which
    // of the two gets it.
    harness().tap({400, 170});
    harness().advance(0.3f);
    EXPECT_EQ(alertLayer(), nullptr);
    EXPECT_FALSE(GameManager::sharedManager()->getisUnderAlert());
    // Still the 0 set above: the tap closed the message and did not pass through to the package.
    EXPECT_EQ(GameManager::sharedManager()->getworld(), 0);
    EXPECT_EQ(runningClass(), "WorldSelectionScene");
}

TEST_F(PackagesTest, BackKeyLeavesEvenWithTheMessageOpen) {
    runPackages(GameModeChallenge);
    ASSERT_NE(alertLayer(), nullptr);
    clearEffects();
    harness().backKey();
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(runningClass(), "GameSelectionScene");
    // The under-alert flag is checked after the slide, when the old screen has left; nobody tapped
    // the message's button to clear it.
    harness().advance(0.5f);  // the slide out
    EXPECT_FALSE(GameManager::sharedManager()->getisUnderAlert());
}

TEST_F(PackagesTest, LeavingHidesTheBannerAndLetsTheStripGo) {
    WorldSelectionScene* screen = runPackages(GameModeVS);
    EXPECT_EQ(hostCallCount("jsa"), 1);
    // Holds the strip beyond the screen's exit, so that its reference count and its touch
    // registration can still be read afterwards.
    engine::RefPtr<CCScrollLayer> stripRef = screen->scrollLayer();
    ASSERT_TRUE(stripRef);
    // Taken with the test's own reference included. That one stays, so the later drop by exactly
    // one is the reference the screen gave up.
    const int references = stripRef->referenceCount();
    // Set by hand because versus mode opens no message: leaving must clear the flag whatever set
    // it.
    GameManager::sharedManager()->setisUnderAlert(true);
    // Keeps the screen alive after the switch, since scrollLayer() is asked of it once it has
    // left.
    engine::RefPtr<WorldSelectionScene> keep = screen;
    engine::Director::instance().replaceScene(engine::Scene::create());
    harness().frame();
    EXPECT_EQ(hostCallCount("jha"), 1);
    EXPECT_EQ(screen->scrollLayer(), nullptr);
    EXPECT_EQ(stripRef->referenceCount(), references - 1);
    EXPECT_FALSE(GameManager::sharedManager()->getisUnderAlert());
    EXPECT_FALSE(engine::Director::instance().touchDispatcher().hasDelegate(stripRef.get()));
}

TEST_F(PackagesTest, EndPagesOpenTheMoreGamesLinkOrOnlyClick) {
    for (const char* language : {"en", "zh"}) {
        engine::setLanguageCode(language);
        // Page 1 is not a package; its tap opens a link chosen by the device language.
        setInt("wslastpage", 1);
        runPackages(GameModeVS);
        // Entering the screen makes a host call of its own, so the record is emptied to leave just
        // the tap's.
        m_hostCalls.clear();
        clearEffects();
        tapSelect();
        // Has to be an ASSERT, because the next line reads the last recorded call and needs one to
        // exist.
        ASSERT_EQ(hostCallCount("jou"), 1) << language;
        const std::string url = std::get<std::string>(m_hostCalls.back().arguments.at(0));
        EXPECT_EQ(url, std::string(language) == "zh" ? corvana::settings::kUrlMoreGamesZh
                                                     : corvana::settings::kUrlMoreGames);
        EXPECT_EQ(effectCount("click.mp3"), 1);
    }
    // The last page, 18, has nothing to open: the tap clicks, calls no host function and stays on
    // the screen.
    strip()->moveToPage(WorldSelectionScene::kPages);  // "coming soon"
    harness().advance(0.25f);
    m_hostCalls.clear();
    clearEffects();
    tapSelect();
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_TRUE(m_hostCalls.empty());
    EXPECT_EQ(runningClass(), "WorldSelectionScene");
}

// The header and the progress lines of packages 1 and 15 expected in a mode. A name containing
// "Fresh" makes the test run on an empty store.
struct TextCase {
    const char* name;
    GameModes mode;
    const char* header;  // nullptr: no header
    const char* package1;
    const char* package15;
};

class TextTest : public PackagesTest, public ::testing::WithParamInterface<TextCase> {
  protected:
    /// The progress line of a package page: the label at (400, 156) of that page.
    std::string progressOf(int world) {
        // Children count from 0 and page 1 holds no package, so package n, on page n + 1, is child
        // n.
        engine::Node* page = strip()->children().at(std::size_t(world));
        for (engine::Node* child : page->children()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            // The label is told by its exact position, so moving the progress line in the layout
            // means changing this value too.
            if (label && label->position() == engine::Vec2{400, 156}) return label->string();
        }
        return "(none)";
    }
    // Finds the header by its height of 430 among the direct children of the screen's layer. It
    // flies in, so it is looked for after the 1.3 seconds the test waits.
    std::string header() {
        for (engine::Node* child : harness().runningScene()->children().front()->children()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label->position().y == 430) return label->string();
        }
        return "(none)";
    }
};

TEST_P(TextTest, HeaderAndPageLinesFollowTheMode) {
    const TextCase& c = GetParam();
    // The case's name decides whether the entries below are written, so renaming a case can change
    // what it tests.
    if (std::string(c.name).find("Fresh") == std::string::npos) {
        // Classic: package 1 has 3 + 2 = 5 stars and package 15 has 1, giving "5/24", "1/24" and
        // "6/360" in the header. The expert mode's 3 stars must not be added in.
        setInt("star_classic11", 3);
        setInt("star_classic18", 2);
        setInt("star_classic158", 1);
        setInt("star_mm152", 3);
        setInt("score_challenge1", 1234);
        // Versus: package 1 stands 7 : 2 and package 15, from levels 3 and 5, stands 1 : 4, so the
        // header reads 7 + 1 = 8 to 2 + 4 = 6.
        setInt("score_vs_left11", 7);
        setInt("score_vs_right11", 2);
        setInt("score_vs_left153", 1);
        setInt("score_vs_right155", 4);
    }
    runPackages(c.mode);
    harness().advance(1.3f);  // the header flies in
    EXPECT_EQ(header(), c.header ? c.header : "(none)");
    EXPECT_EQ(progressOf(1), c.package1);
    EXPECT_EQ(progressOf(15), c.package15);
    // The packages between get no entries, so it is enough that each page has a progress line and
    // shows its own number.
    for (int world = 2; world <= 14; ++world) {
        EXPECT_NE(progressOf(world), "(none)");
        EXPECT_NE(findLabel(std::to_string(world), strip()->children().at(std::size_t(world))),
                  nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TextTest,
    ::testing::Values(TextCase{"FreshClassic", GameModeClassic, "0/360", "0/24", "0/24"},
                      TextCase{"FreshVersus", GameModeVS, "0 : 0", "0 : 0", "0 : 0"},
                      TextCase{"FreshChallenge", GameModeChallenge, nullptr, "best: 0", "best: 0"},
                      TextCase{"Classic", GameModeClassic, "6/360", "5/24", "1/24"},
                      TextCase{"Expert", GameModeMM, "3/360", "0/24", "3/24"},
                      TextCase{"Challenge", GameModeChallenge, nullptr, "best: 1234", "best: 0"},
                      TextCase{"Versus", GameModeVS, "8 : 6", "7 : 2", "1 : 4"}),
    CaseName());

TEST_F(PackagesTest, PageLayoutAroundTheIcon) {
    runPackages(GameModeClassic);
    // Child 1 is page 2, the page of package 1.
    engine::Node* page = strip()->children().at(1);
    // The four white bars frame the icon 2 points outside it.
    std::vector<engine::Rect> bars;
    // The bars are recognised by class name and gathered in child order, so the comparison below
    // also fixes the order in which they were added.
    for (engine::Node* child : page->children()) {
        if (std::string(child->className()) != "LayerColor") continue;
        bars.push_back(child->boundingBox());
        EXPECT_EQ(child->color(), engine::colors::kWhite);
        EXPECT_EQ(child->opacity(), 255);
    }
    const float w = kIconSize.width, h = kIconSize.height;
    // With a 160-point icon spanning x 320..480 and y 160..320, the top bar is at (318, 320), the
    // bottom and left ones at (318, 158) and the right one at (480, 158). Each is 164 long, 160
    // plus 2 at either end, so they meet at the corners.
    EXPECT_EQ(bars, (std::vector<engine::Rect>{{318, 240 + h / 2, w + 4, 2},
                                               {318, 240 - h / 2 - 2, w + 4, 2},
                                               {318, 240 - h / 2 - 2, 2, h + 4},
                                               {400 + w / 2, 240 - h / 2 - 2, 2, h + 4}}));
    // The search is limited to this page, because the header or another page could show a matching
    // text.
    engine::Node* number = findLabel("1", page);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->position(), (engine::Vec2{320, 320}));
    EXPECT_EQ(number->zOrder(), 10);
    EXPECT_EQ(static_cast<engine::Label*>(number)->fontSize(), 80);
    engine::Node* select = findLabel("select", page);
    ASSERT_NE(select, nullptr);
    // The label sits inside its menu item, so the item's position is the one compared. It is the
    // point tapSelect relies on.
    EXPECT_EQ(select->parent()->position(), (engine::Vec2{400, 84}));
}

}  // namespace
