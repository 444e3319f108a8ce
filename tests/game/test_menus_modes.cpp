// The mode selection: the items' places and menu order, where each mode leads, the endless
// gate and its alert, and the back button.
#include "GameSelectionScene.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_label.h"
#include "menu_screens_fixture.h"

namespace {

// Each test runs the mode selection, taps a mode by its height on screen, and checks the mode kept
// by GameManager, the next scene and the sounds played. Endless is the one mode behind a
// condition, so its tests first write progress flags straight into the SettingsStore and then tap.
// The screen is already running when those flags are written, so the gate has to read the store at
// the time of the tap.
class ModeSelectionTest : public MenuScreensTest {
  protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        runScreen(GameSelectionScene::scene());
        engine::Audio::instance().clearRecord();
    }

    /// The menu of the five mode items.
    engine::Menu* modeMenu() const {
        for (engine::Node* child : mainLayer()->children()) {
            auto* menu = dynamic_cast<engine::Menu*>(child);
            // The mode menu is recognised by its five children alone, so adding or removing a mode
            // makes this return null and the order test stop at its assertion.
            if (menu && menu->children().size() == 5) return menu;
        }
        return nullptr;
    }
    // Marks just level 8 of packages 1 to `packages` as played in classic mode; the levels before
    // it stay unplayed, which is enough for the endless gate.
    static void finishClassicLastLevels(int packages) {
        for (int world = 1; world <= packages; ++world) {
            engine::SettingsStore::instance().setBool(
                Helper::keyWithPrefixWorldLevel("played_classic_w_l", world, 8), true);
        }
    }
    engine::Node* screen() const { return mainLayer(); }
};

TEST_F(ModeSelectionTest, MenuOrderDiffersFromScreenOrder) {
    engine::Menu* menu = modeMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->zOrder(), 1000);
    // Listed in child order. Read by height, the screen shows classic, versus, challenge, expert
    // and endless from top to bottom, 70 points apart.
    const std::vector<std::pair<std::string, float>> expected = {
        {"classic", 380}, {"expert", 170}, {"challenge", 240}, {"versus", 310}, {"endless", 100}};
    ASSERT_EQ(menu->children().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto* item = dynamic_cast<engine::MenuItemLabel*>(menu->children()[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->label()->string(), expected[i].first);
        EXPECT_EQ(item->position(), engine::Vec2(468, expected[i].second));
        // The anchor lies at the middle of the left edge, so texts of different lengths all start
        // at x 468.
        EXPECT_EQ(item->anchorPoint(), engine::Vec2(0, 0.5f));
    }
}

// The height to tap, the mode that must be set and the class name of the screen that must follow.
struct ModeCase {
    const char* name;
    float y;
    GameModes mode;
    const char* screen;
};

class ModeChoiceTest : public ModeSelectionTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeChoiceTest, SetsTheModeAndMovesOn) {
    // With the items starting at x 468, x 500 falls 32 points into the text.
    harness().tap({500, GetParam().y});
    EXPECT_EQ(GameManager::gameMode(), GetParam().mode);
    EXPECT_EQ(runningClass(), GetParam().screen);
    EXPECT_NE(dynamic_cast<engine::TransitionSlideInR*>(harness().runningScene()), nullptr);
    EXPECT_EQ(effectCount("click.mp3"), 1);
}

// Three modes lead to the same screen, so only the mode check tells them apart. Endless is missing
// because it opens on a condition and has its own tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeChoiceTest,
    ::testing::Values(ModeCase{"Classic", 380, GameModeClassic, "WorldSelectionScene"},
                      ModeCase{"Versus", 310, GameModeVS, "VSConfigScene"},
                      ModeCase{"Challenge", 240, GameModeChallenge, "WorldSelectionScene"},
                      ModeCase{"Expert", 170, GameModeMM, "WorldSelectionScene"}),
    CaseName());

TEST_F(ModeSelectionTest, EndlessStaysLockedWithFourteenPackagesFinished) {
    finishClassicLastLevels(14);
    // Together with the expert flag below, this leaves level 8 of package 15 in classic mode as
    // the one missing piece, so neither the earlier levels nor the expert result may open the gate
    // in its place.
    for (int level = 1; level <= 7; ++level) {
        engine::SettingsStore::instance().setBool(
            Helper::keyWithPrefixWorldLevel("played_classic_w_l", 15, level), true);
    }
    engine::SettingsStore::instance().setBool(Helper::keyWithPrefixWorldLevel("played_mm", 15, 8),
                                              true);
    harness().tap({500, 100});
    harness().advance(0.3f);
    EXPECT_EQ(effectCount("warn.mp3"), 1);
    // A refused tap plays the warning instead of the click, not both.
    EXPECT_EQ(effectCount("click.mp3"), 0);
    EXPECT_TRUE(GameManager::sharedManager()->getisUnderAlert());
    ASSERT_EQ(alerts(screen()).size(), 1u);
    EXPECT_EQ(alertMessage(alerts(screen()).front())->string(),
              "you need to play through classic game and expert mode");
    EXPECT_EQ(alertButtonText(alerts(screen()).front(), 0), "ok");

    // A second tap warns again but opens no second alert.
    harness().tap({500, 100});
    EXPECT_EQ(effectCount("warn.mp3"), 2);
    EXPECT_EQ(alerts(screen()).size(), 1u);

    tapAlertButton(screen(), 0);
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_FALSE(GameManager::sharedManager()->getisUnderAlert());
    EXPECT_TRUE(alerts(screen()).empty());
    EXPECT_EQ(runningClass(), "GameSelectionScene");
    // The refused tap must leave the mode as it was.
    EXPECT_EQ(GameManager::gameMode(), GameModeClassic);
}

TEST_F(ModeSelectionTest, EndlessOpensOnceTheFifteenthPackageIsFinished) {
    finishClassicLastLevels(15);
    // Left from an earlier game: only the endless set-up puts these right.
    GameManager* manager = GameManager::sharedManager();
    // World 0 lies outside the range of 1 to 15 checked below, so the test passes only if a
    // package is chosen anew.
    manager->setworld(0);
    manager->sethint(5);
    manager->setnumDiffs(5);
    manager->setnumImagePlayedInEndlessMode(9);
    harness().tap({500, 100});
    EXPECT_EQ(effectCount("warn.mp3"), 0);
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(GameManager::gameMode(), GameModeEndless);
    EXPECT_TRUE(alerts(screen()).empty());
    EXPECT_EQ(runningClass(), "LoadingScene");
    // Only the range is checked, so the test does not depend on which package is picked.
    EXPECT_GE(manager->getworld(), 1);
    EXPECT_LE(manager->getworld(), 15);
    EXPECT_EQ(manager->gethint(), 0);
    EXPECT_EQ(manager->getnumDiffs(), 3);
    EXPECT_EQ(manager->getnumImagePlayedInEndlessMode(), 1);
}

TEST_F(ModeSelectionTest, BackReturnsToTheMainMenuEvenWithAnAlertOpen) {
    // No progress is stored in this test, so the tap on endless is refused and leaves its alert
    // open.
    harness().tap({500, 100});
    ASSERT_TRUE(GameManager::sharedManager()->getisUnderAlert());
    harness().backKey();
    EXPECT_EQ(runningClass(), "MainScene");
    EXPECT_EQ(effectCount("click.mp3"), 1);
    settleTransition();
    // Read after the slide has finished; the test does not require the flag to be down while the
    // transition still runs.
    EXPECT_FALSE(GameManager::sharedManager()->getisUnderAlert());

    runScreen(GameSelectionScene::scene());
    // The back button on screen has to lead to the same place as the back key.
    harness().tap({34, 446});
    EXPECT_EQ(runningClass(), "MainScene");
}

}  // namespace
