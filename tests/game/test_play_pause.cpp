// Pause and game over: reaching them, their buttons and back key, and what they leave on
// the scene stack.
#include <algorithm>
#include <string>
#include <vector>

#include "LoseScene.h"
#include "Mask.h"
#include "PauseScene.h"
#include "engine/engine.h"
#include "play_fixture.h"

namespace {

class PauseTest : public PlayTest {
  protected:
    // Waits out the fly-in after the tap, because the menu moves into place and a tap at a
    // button's final position could miss it before then. A failed ASSERT here returns from this
    // helper alone, so the calling test still runs on.
    void pause() {
        harness().tap({720, 450});
        ASSERT_EQ(runningClass(), "PauseScene");
        harness().advance(kFlyIn);
    }
    std::size_t depth() const { return engine::Director::instance().sceneStackDepth(); }
};

TEST_F(PauseTest, PausingStopsTheClockAndResumingRebuildsTheHintButton) {
    GameScene* scene = startPhoto(GameModeMM);
    harness().tap({284, 450});  // one of three hints
    harness().advance(1.0f);
    const int duration = manager()->getduration();
    m_hostCalls.clear();

    pause();
    EXPECT_EQ(depth(), 2u);
    EXPECT_FALSE(manager()->getgaming());
    // Pausing removes the hint menu from the play screen, so the item pointer must read null until
    // a new button is built. Fetch hintItem() afresh after a resume instead of keeping a pointer
    // from before the pause.
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagHintMenu), nullptr);
    EXPECT_EQ(scene->hintItem(), nullptr);
    EXPECT_EQ(hostCallCount("jha"), 1);
    EXPECT_EQ(hostCallCount("jsa"), 1);  // the pause screen's banner
    harness().advance(3);
    EXPECT_EQ(manager()->getduration(), duration);

    harness().tap({550, 250});  // resume
    EXPECT_EQ(runningClass(), "GameScene");
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(manager()->getgaming());
    ASSERT_NE(scene->hintItem(), nullptr);
    EXPECT_TRUE(scene->hintItem()->isEnabled());
    EXPECT_GT(scene->hintItem()->numberOfRunningActions(), 0);  // pulsing again
    EXPECT_EQ(scene->hintItem()->position(), engine::Vec2(284, 450));
    // The extra 0.05 keeps the second tick clear of the end of the span; a clock scheduled twice
    // by the resume would count more than two.
    harness().advance(2.05f);
    EXPECT_EQ(manager()->getduration(), duration + 2);
}

// Classic starts with a single hint and the first tap spends it, so the rebuilt button must take
// its state from the remaining count and not come back enabled.
TEST_F(PauseTest, ResumedHintButtonStaysDisabledWhenNoHintIsLeft) {
    GameScene* scene = startPhoto(GameModeClassic);
    harness().tap({284, 450});
    pause();
    harness().tap({550, 250});
    ASSERT_NE(scene->hintItem(), nullptr);
    EXPECT_FALSE(scene->hintItem()->isEnabled());
}

TEST_F(PauseTest, TheMaskLetsGoOfTouchesWhilePausedAndTakesThemAgainAfterResuming) {
    startPhoto(GameModeMM, false, true);
    auto* mask = dynamic_cast<Mask*>(screen()->getChildByTag(GameScene::kTagMask));
    ASSERT_NE(mask, nullptr);
    const engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
    pause();
    // The mask still exists here because its play screen stays on the stack under the pause
    // screen. What has to end is its registration as a touch delegate, or it could swallow taps
    // meant for the pause buttons.
    EXPECT_FALSE(touches.hasDelegate(mask));
    harness().tap({550, 250});  // resume
    ASSERT_EQ(runningClass(), "GameScene");
    EXPECT_TRUE(touches.hasDelegate(mask));
    // The mask ends up 50 to the left of the touch and 70 above it: 600 - 50 = 550, 200 + 70 =
    // 270. The clock at 0 shows that the same tap was not also charged as a wrong one.
    harness().tap({600, 200});
    EXPECT_EQ(mask->position(), engine::Vec2(550, 270));
    EXPECT_EQ(manager()->getduration(), 0);
}

TEST_F(PauseTest, BackKeyPausesAndResumes) {
    startPhoto(GameModeClassic);
    harness().backKey();
    EXPECT_EQ(runningClass(), "PauseScene");
    EXPECT_EQ(effectCount("click.mp3"), 1);
    harness().backKey();
    EXPECT_EQ(runningClass(), "GameScene");
    EXPECT_EQ(depth(), 1u);
}

TEST_F(PauseTest, PauseScreenLayout) {
    startPhoto(GameModeEndless);
    pause();
    auto* layer = dynamic_cast<PauseScene*>(harness().findByClass("PauseScene"));
    ASSERT_NE(layer, nullptr);
    auto* menu = dynamic_cast<engine::Menu*>(harness().findByClass("Menu", layer));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->children().size(), 4u);
    const float xs[] = {250, 350, 450, 550};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->children()[i]->position(), engine::Vec2(xs[i], 250));
    }
    EXPECT_NEAR(menu->position().x, 0, 0.5);  // flown in
    auto* level = dynamic_cast<engine::MenuItem*>(menu->children()[1]);
    EXPECT_FALSE(level->isEnabled());  // endless has no level screen
    harness().tap({350, 250});
    EXPECT_EQ(runningClass(), "PauseScene");

    engine::Label* text = labelWithText(layer, "paused...");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->zOrder(), 2);
    EXPECT_EQ(text->position(), engine::Vec2(0, 0));
    EXPECT_EQ(text->anchorPoint(), engine::Vec2(0, 0));
}

TEST_F(PauseTest, TextsAreShownInChineseOnAChineseDevice) {
    engine::setLanguageCode("zh_CN");
    // Building the scenes is enough to see their texts, so neither is run. The language has to be
    // set before these calls.
    engine::Scene* pauseScene = PauseScene::scene();
    engine::Scene* loseScene = LoseScene::scene();
    EXPECT_NE(labelWithText(pauseScene->children().front(), "暂停中"), nullptr);
    EXPECT_NE(labelWithText(loseScene->children().front(), "就差一点点..."), nullptr);
}

struct LeaveCase {
    const char* name;
    GameModes mode;
    engine::Vec2 button;
    const char* reached;
};

class PauseLeaveTest : public PauseTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PauseLeaveTest, LeavingDropsThePausedPlayScreen) {
    const LeaveCase c = GetParam();
    // Holding a reference keeps the object alive after the director lets go, so its count can be
    // read at the end; a raw pointer might dangle by then.
    const engine::RefPtr<GameScene> paused(startPhoto(c.mode));
    pause();
    harness().tap(c.button);
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), c.reached);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(paused->referenceCount(), 1);  // only this test still holds it
    EXPECT_EQ(effectCount("click.mp3"), 2);
}

// Restart also reaches a GameScene, the same class as the paused one; the reference count in the
// test is what tells the new screen from the old.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PauseLeaveTest,
    ::testing::Values(LeaveCase{"Home", GameModeClassic, {250, 250}, "MainScene"},
                      LeaveCase{"LevelClassic", GameModeClassic, {350, 250}, "LevelSelectionScene"},
                      LeaveCase{
                          "LevelChallenge", GameModeChallenge, {350, 250}, "WorldSelectionScene"},
                      LeaveCase{"Restart", GameModeVS, {450, 250}, "GameScene"}),
    CaseName());

TEST_F(PauseTest, PausingAndLeavingAHundredTimesKeepsTheStackShallow) {
    startPhoto(GameModeClassic);
    // Home, restart and level in turn, by round % 3. After a restart a play screen is already
    // running, so the next round skips the setup that the other two need.
    const engine::Vec2 leave[] = {{250, 250}, {450, 250}, {350, 250}};
    std::size_t deepest = 0;
    std::vector<engine::RefPtr<GameScene>> paused;  // to see that nothing else keeps them
    for (int round = 0; round < 100; ++round) {
        if (runningClass() != "GameScene") {
            manager()->setUp();
            manager()->startGame();
            // Longer than the first fifth of a second in which a play screen ignores taps; the tap
            // on pause could otherwise be lost.
            harness().advance(0.3f);
        }
        ASSERT_EQ(runningClass(), "GameScene") << "round " << round;
        paused.emplace_back(screen());
        pause();
        deepest = std::max(deepest, depth());
        harness().tap(leave[round % 3]);
        // Steps frame by frame instead of advancing in one go, so that a scene left on the stack
        // for a single frame still shows in the maximum.
        for (int frame = 0; frame < 30; ++frame) {
            harness().frame();
            deepest = std::max(deepest, depth());
        }
    }
    EXPECT_GT(engine::Director::instance().frameCount(), 100u * 100u);
    EXPECT_LE(deepest, 2u);
    EXPECT_EQ(depth(), 1u);
    const GameScene* current = screen();
    for (const auto& scene : paused) {
        // A play screen that is still running rightly has other owners, so it is left out of the
        // count.
        if (scene.get() != current) {
            EXPECT_EQ(scene->referenceCount(), 1);
        }
    }
}

TEST_F(PauseTest, TheInterstitialReplacingThePauseScreenDropsThePlayScreen) {
    const engine::RefPtr<GameScene> played(startPhoto(GameModeClassic));
    // Finding everything schedules the interstitial, which then comes up while the pause screen is
    // on top. The paused play screen lies beneath, so replacing the top scene alone would leave a
    // depth of 2.
    tapAllDifferences();
    harness().backKey();
    ASSERT_EQ(runningClass(), "PauseScene");
    harness().advance(1.6f);
    EXPECT_EQ(runningClass(), "ClearScene");
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(played->referenceCount(), 1);
}

TEST_F(PauseTest, ResumeInTheFrameTheInterstitialWinsStillDropsThePlayScreen) {
    // Whichever frame "resume" lands in around the interstitial's moment, nothing stays behind.
    for (int frames = 80; frames <= 100; ++frames) {
        startPhoto(GameModeClassic);
        tapAllDifferences();
        harness().backKey();
        ASSERT_EQ(runningClass(), "PauseScene");
        harness().frames(frames);
        harness().backKey();  // resume, or (once it is there) leave the interstitial
        harness().advance(1.0f);
        // Where a round ends depends on the frame of the key press, so the checks hold for either
        // outcome: the pause screen is gone and one scene remains.
        EXPECT_NE(runningClass(), "PauseScene") << frames;
        EXPECT_EQ(depth(), 1u) << "resume after " << frames << " frames";
    }
}

// The duration counts time used, not time left. Challenge allows 600, so 599 leaves one tick
// before game over, and a clock restarted by the resume would lose the game there.
struct CompletedPhotoCase {
    const char* name;
    GameModes mode;
    int duration;  // when the photo starts
};

class PauseCompletedPhotoTest : public PauseTest,
                                public ::testing::WithParamInterface<CompletedPhotoCase> {};

TEST_P(PauseCompletedPhotoTest, ResumingBeforeTheInterstitialLeavesTheClockStopped) {
    const CompletedPhotoCase c = GetParam();
    setUpPhoto(c.mode)->setduration(c.duration);
    runPhoto();
    tapAllDifferences();
    const int duration = manager()->getduration();
    harness().backKey();
    ASSERT_EQ(runningClass(), "PauseScene");
    harness().frames(6);
    harness().backKey();
    ASSERT_EQ(runningClass(), "GameScene");

    // The interstitial may give time back; until it comes, the clock must not move.
    std::vector<std::string> screens{runningClass()};
    int durationOnPlayScreen = duration;
    for (int frame = 0; frame < 150; ++frame) {
        harness().frame();
        if (runningClass() == "GameScene") durationOnPlayScreen = manager()->getduration();
        // Notes a class just when it changes, which gives the screens in their order; a LoseScene
        // that came up for one frame in between would be in the list.
        if (runningClass() != screens.back()) screens.push_back(runningClass());
    }
    EXPECT_EQ(durationOnPlayScreen, duration);
    EXPECT_EQ(screens.back(), "ClearScene");
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "LoseScene"), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PauseCompletedPhotoTest,
                         ::testing::Values(CompletedPhotoCase{"Classic", GameModeClassic, 100},
                                           CompletedPhotoCase{"ChallengeWithTheLastSecondLeft",
                                                              GameModeChallenge, 599}),
                         CaseName());

class LoseTest : public PauseTest {};

TEST_F(LoseTest, TimeRunningOutLeadsToTheGameOverScreen) {
    // Two ticks short of the limit of 180: the first second reaches 179 and must stay on the play
    // screen, the second one ends the game.
    setUpPhoto(GameModeClassic)->setduration(178);
    runPhoto();
    harness().advance(1.0f);
    EXPECT_EQ(runningClass(), "GameScene");
    harness().advance(1.5f);  // the tick to 180, then the slide
    EXPECT_EQ(runningClass(), "LoseScene");
    EXPECT_EQ(effectCount("ah.mp3"), 1);
    // Classic 1-1 shows no banner on its play screen, so this call comes from the game over
    // screen.
    EXPECT_GE(hostCallCount("jsa"), 1);
    EXPECT_FALSE(manager()->getgaming());
}

TEST_F(LoseTest, ClocksWithoutALimitNeverRunOut) {
    for (GameModes mode : {GameModeVS, GameModeEndless}) {
        // Far above both limits, 180 and 600, so a limit applied to these modes by mistake would
        // end the game at the first tick.
        setUpPhoto(mode)->setduration(5000);
        runPhoto();
        harness().advance(3);
        EXPECT_EQ(runningClass(), "GameScene") << mode;
        engine::Director::instance().reset();
    }
}

TEST_F(LoseTest, GameOverScreenLayoutAndButtons) {
    managerFor(GameModeEndless);
    engine::Director::instance().runWithScene(LoseScene::scene());
    harness().advance(kFlyIn);
    auto* layer = harness().findByClass("LoseScene");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(static_cast<LoseScene*>(layer)->isTouchEnabled());
    auto* menu = harness().findByClass("Menu", layer);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->children().size(), 3u);
    const float xs[] = {220, 400, 580};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu->children()[i]->position(), engine::Vec2(xs[i], 290));
        // All three are enabled even in endless, unlike the level button of the pause screen; the
        // tap further down shows that the level button then does nothing.
        EXPECT_TRUE(dynamic_cast<engine::MenuItem*>(menu->children()[i])->isEnabled());
    }
    engine::Label* text = labelWithText(layer, "game over...");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->position(), engine::Vec2(0, 0));
    harness().tap({400, 290});  // level in endless goes nowhere
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), "LoseScene");
}

// With backKey set the position is ignored, which is why that case leaves it empty.
struct LoseButtonCase {
    const char* name;
    bool backKey;
    engine::Vec2 button;
    const char* reached;
};

class LoseButtonTest : public PauseTest, public ::testing::WithParamInterface<LoseButtonCase> {};

TEST_P(LoseButtonTest, LeavesTheGameOverScreen) {
    const LoseButtonCase c = GetParam();
    setUpPhoto(GameModeClassic);
    engine::Director::instance().runWithScene(LoseScene::scene());
    harness().advance(kFlyIn);
    // Drops the calls made while the screen came up, so the count at the end covers leaving it.
    m_hostCalls.clear();
    if (c.backKey) {
        harness().backKey();
    } else {
        harness().tap(c.button);
    }
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), c.reached);
    EXPECT_GE(hostCallCount("jha"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, LoseButtonTest,
    ::testing::Values(LoseButtonCase{"BackKey", true, {}, "MainScene"},
                      LoseButtonCase{"Home", false, {220, 290}, "MainScene"},
                      LoseButtonCase{"Level", false, {400, 290}, "LevelSelectionScene"},
                      LoseButtonCase{"Restart", false, {580, 290}, "GameScene"}),
    CaseName());

}  // namespace
