// Navigation by target number with the four transitions, and the loading screen.
#include "Helper.h"
#include "LoadingScene.h"
#include "game_fixture.h"

namespace {

class NavigationTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        GameManager::sharedManager()->setUp();
        writePhotoStandIns(GameManager::sharedManager()->getworld());
        // An empty scene is put on screen and given one frame, so that navigation has a running
        // scene to replace.
        engine::Director::instance().runWithScene(engine::Scene::create());
        harness().frame();
    }

    // The scene that has been requested but not yet put on screen; null when nothing was
    // requested.
    static engine::Scene* pending() { return engine::Director::instance().pendingScene(); }
};

TEST_F(NavigationTest, EveryTargetNumberBuildsItsScreen) {
    // The numbers 1 to 13 have a screen of their own except 11. That one, 0, negative numbers and
    // numbers past the end fall back to the main screen.
    const std::pair<int, const char*> cases[] = {
        {1, "MainScene"},
        {2, "GameScene"},
        {3, "ClassicOrMMModeResultScene"},
        {4, "ChallengeModeResultScene"},
        {5, "VSModeResultScene"},
        {6, "LoseScene"},
        {7, "WorldSelectionScene"},
        {8, "LevelSelectionScene"},
        {9, "ClearScene"},
        {10, "SlideShowScene"},
        {12, "GameSelectionScene"},
        {13, "VSConfigScene"},
        {0, "MainScene"},
        {11, "MainScene"},
        {99, "MainScene"},
        {-4, "MainScene"},
    };
    for (const auto& [target, screen] : cases) {
        SCOPED_TRACE(target);
        // The scene is only built and inspected, never run, so no row depends on the one before
        // it.
        EXPECT_EQ(mainLayerClass(LoadingScene::getSceneFromTargetScene(TargetScenes(target))),
                  screen);
    }
}

TEST_F(NavigationTest, TheFourTransitionsHaveTheirKindAndDuration) {
    struct Case {
        void (*navigate)();
        const char* transition;
        float duration;
        const char* screen;
    };
    // True slides the new screen in from the right and false from the left. The fade rows use 0
    // and 11, which also shows that the fallback to the main screen works through a transition.
    const Case cases[] = {
        {[] { Helper::replaceRootToSubWithTargetScene(true, TargetSceneGameSelection); },
         "TransitionSlideInR", 0.3f, "GameSelectionScene"},
        {[] { Helper::replaceRootToSubWithTargetScene(false, TargetSceneGameSelection); },
         "TransitionSlideInL", 0.3f, "GameSelectionScene"},
        {[] { Helper::replaceOtherKindWithTargetScene(TargetScenes(0)); }, "TransitionFade", 0.5f,
         "MainScene"},
        {[] { Helper::replaceOtherKindWithTargetScene(TargetScenes(11)); }, "TransitionFade", 0.5f,
         "MainScene"},
        {[] { Helper::replaceArtWithTargetScene(TargetSceneMain); }, "TransitionPageTurn", 0.5f,
         "MainScene"},
        {Helper::replaceToMainScene, "TransitionSlideInL", 0.3f, "MainScene"},
        {Helper::replaceToLevelSelectionScene, "TransitionSlideInL", 0.3f, "LevelSelectionScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition + std::string(" ") + c.screen);
        c.navigate();
        // The transition is read before any frame runs, while it is still the pending scene.
        auto* transition = dynamic_cast<engine::TransitionScene*>(pending());
        ASSERT_NE(transition, nullptr);
        EXPECT_STREQ(transition->className(), c.transition);
        EXPECT_FLOAT_EQ(transition->duration(), c.duration);
        EXPECT_EQ(mainLayerClass(transition), c.screen);
        // 0.6 s outlasts the longest transition of 0.5 s, so the running scene is the target
        // itself and the next row starts from a settled screen.
        harness().advance(0.6f);
        EXPECT_EQ(mainLayerClass(harness().runningScene()), c.screen);
    }
}

TEST_F(NavigationTest, TheFadeGoesThroughWhite) {
    // The cast gives null for any other kind of transition, and the check below then ends the
    // test.
    auto* fade = dynamic_cast<engine::TransitionFade*>(
        LoadingScene::getOtherKindTransitionWithScene(engine::Scene::create()));
    ASSERT_NE(fade, nullptr);
    engine::Director::instance().replaceScene(fade);
    harness().advance(0.25f);  // the middle: the screen is all white
    bool whiteCover = false;
    for (const auto& draw : harness().renderer().draws()) {
        // The cover is recognised as a draw without texture, pure white and nearly opaque. An
        // alpha above 200 instead of exactly 255 leaves room for a frame that does not land
        // exactly on the middle of the 0.5 s fade.
        whiteCover |= draw.texture == nullptr && draw.color.r == 255 && draw.color.g == 255 &&
                      draw.color.b == 255 && draw.color.a > 200;
    }
    EXPECT_TRUE(whiteCover);
}

// No frame runs in this test, so requests stay pending. Endless mode comes first because only then
// does a null pending scene show that it asked for nothing.
TEST_F(NavigationTest, LevelOrWorldDependsOnTheMode) {
    GameManager::setGameMode(GameModeEndless);
    Helper::replaceToLevelOrWorld();
    EXPECT_EQ(pending(), nullptr);
    GameManager::setGameMode(GameModeChallenge);
    Helper::replaceToLevelOrWorld();
    EXPECT_EQ(pendingClass(), "WorldSelectionScene");
    for (GameModes mode : {GameModeClassic, GameModeMM, GameModeVS}) {
        GameManager::setGameMode(mode);
        Helper::replaceToLevelOrWorld();
        EXPECT_TRUE(dynamic_cast<engine::TransitionSlideInL*>(pending()));
        EXPECT_EQ(pendingClass(), "LevelSelectionScene");
    }
}

TEST_F(NavigationTest, TheLoadingScreenShowsForOneFrameThenItsTarget) {
    const std::pair<TargetScenes, const char*> cases[] = {
        {TargetSceneGame, "GameScene"},
        {TargetSceneClear, "ClearScene"},
        {TargetSceneSlideShow, "SlideShowScene"},
        {TargetSceneMain, "MainScene"},
    };
    for (const auto& [target, screen] : cases) {
        SCOPED_TRACE(screen);
        Helper::replaceLoadingWithTargetScene(target);
        // The loading screen is swapped in directly; a transition would add frames and break the
        // count below.
        EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(pending()), nullptr);
        // The count is taken before the frame, so the check after it shows that the loading screen
        // was drawn exactly once. The second frame already runs the target.
        const int drawn = harness().renderer().framesDrawn();
        harness().frame();
        EXPECT_EQ(mainLayerClass(harness().runningScene()), "LoadingScene");
        EXPECT_EQ(harness().renderer().framesDrawn(), drawn + 1);
        harness().frame();
        EXPECT_EQ(mainLayerClass(harness().runningScene()), screen);
    }
}

TEST_F(NavigationTest, TheLoadingScreenShowsPictureAndLabel) {
    engine::setLanguageCode("zh");
    Helper::replaceToGameScene();
    // Exactly one frame: a second one would replace the loading screen with the play screen.
    harness().frame();
    engine::Node* loading = harness().runningScene()->children().front();
    ASSERT_STREQ(loading->className(), "LoadingScene");
    // The size is checked before the children are indexed. Their order counts too: background
    // first, then the picture.
    ASSERT_GE(loading->children().size(), 3u);
    EXPECT_STREQ(loading->children()[0]->className(), "BGLayer");
    EXPECT_EQ(loading->children()[0]->zOrder(), -1000);
    auto* picture = dynamic_cast<engine::Sprite*>(loading->children()[1]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageName(), "loading.png");
    EXPECT_EQ(picture->position(), engine::Vec2(400, 320));
    const engine::Label* label = labelWithText(loading, "加载中");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->position(), engine::Vec2(400, 160));
    EXPECT_FLOAT_EQ(label->fontSize(), 50);
    // With the background at -1000 and the label at 1000, the picture is drawn between them.
    EXPECT_EQ(label->zOrder(), 1000);
}

TEST_F(NavigationTest, TargetsTheLoadingScreenCannotBuildLeaveTheRelaunchMessage) {
    engine::setLanguageCode("zh");
    Helper::replaceLoadingWithTargetScene(TargetSceneClassicOrMMResult);
    // A target that can be built shows on the second frame, so after five the loading screen has
    // given up and put up its message.
    harness().frames(5);
    engine::Node* loading = harness().runningScene()->children().front();
    ASSERT_STREQ(loading->className(), "LoadingScene");
    // The device is Chinese, yet the label is expected to carry the English key itself and not its
    // translation.
    const engine::Label* message =
        labelWithText(loading, "welcome to the infinite zone. please relaunch me! ");
    ASSERT_NE(message, nullptr);
    EXPECT_FLOAT_EQ(message->fontSize(), 32);
    EXPECT_EQ(message->position(), engine::Vec2(400, 160));
    harness().frames(5);
    // Comparing the pointer shows that the same loading screen is still there after five more
    // frames, not a new one of the same class.
    EXPECT_EQ(harness().runningScene()->children().front(), loading);
}

}  // namespace
