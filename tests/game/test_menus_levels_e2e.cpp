// One classic level played from the main menu: mode, package and level selection, three photos
// with their interstitials, the level result, and back to the grid with level 2 open.
#include <functional>
#include <string>

#include "Frame.h"
#include "GameScene.h"
#include "LevelSelectionScene.h"
#include "selection_fixture.h"

namespace {

class MenuRoadTest : public SelectionTest {
  protected:
    /// Runs frames until `done` answers true; false after `seconds` of game time.
    bool waitFor(const std::function<bool()>& done, float seconds = 10) {
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            if (done()) return true;
            harness().frame();
        }
        return done();
    }
    bool waitForScreen(const std::string& name) {
        return waitFor([&] { return runningClass() == name; });
    }
    /// The level grid once it runs without a transition.
    LevelSelectionScene* grid() {
        LevelSelectionScene* found = nullptr;
        waitFor([&] {
            engine::Scene* scene = harness().runningScene();
            found = scene && !scene->children().empty()
                        ? dynamic_cast<LevelSelectionScene*>(scene->children().front())
                        : nullptr;
            return found != nullptr;
        });
        return found;
    }
    /// Taps the text item showing `text` once the running screen has settled.
    void tapText(const std::string& text) {
        engine::Label* label = nullptr;
        ASSERT_TRUE(waitFor([&] { return (label = findLabel(text)) != nullptr; })) << text;
        harness().advance(1.5f);  // menus fly in
        harness().tap(centreOf(label->parent()));
    }
    /// Taps the picture button once it is enabled.
    void tapButton(const char* picture) {
        ASSERT_TRUE(waitFor([&] { return button(picture) && button(picture)->isEnabled(); }))
            << picture;
        harness().advance(0.2f);
        harness().tap(centreOf(button(picture)));
    }
};

TEST_F(MenuRoadTest, ClassicLevelFromTheMainMenuOpensTheNextLevel) {
    theApplication().didFinishLaunching();
    GameManager::sharedManager()->setsoundEnabled(true);
    ASSERT_TRUE(waitForScreen("MainScene"));
    tapText("play");
    ASSERT_TRUE(waitForScreen("GameSelectionScene"));
    tapText("classic");
    ASSERT_TRUE(waitForScreen("WorldSelectionScene"));
    ASSERT_TRUE(waitFor([&] { return alertLayer() != nullptr; }));
    harness().advance(0.3f);
    tapAlertButton(0);  // the first-time message

    harness().tap({400, 84});  // "select" of package 1
    LevelSelectionScene* levels = grid();
    ASSERT_NE(levels, nullptr);
    EXPECT_FALSE(levels->frame(2)->unlocked());
    harness().tap(centreOf(levels->frame(1)));

    for (int photo = 1; photo <= 3; ++photo) {
        ASSERT_TRUE(waitForScreen("GameScene")) << photo;
        harness().advance(0.5f);
        tapAllDifferences();
        ASSERT_TRUE(waitForScreen("ClearScene")) << photo;
        tapButton("next.png");
    }
    ASSERT_TRUE(waitForScreen("ClassicOrMMModeResultScene"));
    EXPECT_TRUE(storedBool("played_classic_w_l11"));
    tapButton("level.png");

    levels = grid();
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(levels->frame(1)->played());
    EXPECT_EQ(levels->frame(1)->opacity(), 255);
    EXPECT_TRUE(levels->frame(2)->unlocked());
    EXPECT_EQ(levels->frame(2)->lockSprite(), nullptr);
    EXPECT_FALSE(levels->frame(3)->unlocked());

    harness().advance(0.5f);
    const engine::Vec2 levelTwo = centreOf(levels->frame(2));
    harness().touchDown(0, levelTwo);  // the grid is gone after this frame
    EXPECT_EQ(GameManager::sharedManager()->getlevel(), 2);
    EXPECT_EQ(runningClass(), "LoadingScene");
    harness().touchUp(0, levelTwo);
}

}  // namespace
