// The challenge result (best score per package, the celebration, the never-enabled rankings
// button) and the versus result (winner mark, stored scores and flags, celebration always).
#include "ChallengeModeResultScene.h"
#include "Helper.h"
#include "VSModeResultScene.h"
#include "results_fixture.h"

namespace {

// Shared setup for the challenge result tests. The world and score go into the game manager before
// the scene is created, since the stored best and the labels that the tests check come from them.
class ChallengeResultTest : public ResultsTest {
  protected:
    // World 4 by default gives the key "score_challenge4" and the title "no. 4". Tests that tap a
    // button leading out of the result pass world 1 instead.
    ChallengeModeResultScene* runResult(int score, int world = 4) {
        GameManager* gm = managerFor(GameModeChallenge);
        gm->setworld(world);
        gm->setscoreForChallengeMode(score);
        return run<ChallengeModeResultScene>(ChallengeModeResultScene::scene());
    }
};

// One finished run against an earlier best. The text is the whole label, with two spaces between
// its halves, and shows the best as it stands after this run.
struct ChallengeBestCase {
    const char* name;
    int storedBest;  // 0: never stored
    int score;
    const char* text;
    bool newBest;
};

class ChallengeBestTest : public ChallengeResultTest,
                          public ::testing::WithParamInterface<ChallengeBestCase> {};

// Checks storage and label right after creation, then moves the clock past the start of the
// celebration. Only a strictly higher score counts as a new best, so 900 against a stored 900
// brings no banner, sound or particles.
TEST_P(ChallengeBestTest, KeepsTheBestScoreAndCelebratesOnlyABetterOne) {
    const ChallengeBestCase c = GetParam();
    // A zero must not be written here: the "firstZero" case needs the key to be absent, or the
    // hasKey check below would pass for the wrong reason.
    if (c.storedBest) Helper::setBestScoreForChallengeModeWithWorldStar(4, c.storedBest);
    ChallengeModeResultScene* layer = runResult(c.score);
    EXPECT_EQ(storedInt("score_challenge4"), std::max(c.storedBest, c.score));
    // A first run of 0 points leaves no key behind. A key exists only if one was stored before or
    // the score is above 0.
    EXPECT_EQ(engine::SettingsStore::instance().hasKey("score_challenge4"),
              c.storedBest != 0 || c.score > 0);

    engine::Label* score = labelWithText(layer, c.text);
    ASSERT_NE(score, nullptr) << c.text;
    EXPECT_EQ(score->position(), engine::Vec2(400, 320));
    EXPECT_EQ(score->fontSize(), 50);
    EXPECT_EQ(score->zOrder(), 10);

    // The two steps bracket the start of the celebration: nothing at 0.75 s, everything by 0.85 s.
    // Both checks are needed, as the second alone would accept a banner shown too early.
    harness().advance(0.75f);
    EXPECT_EQ(labelWithText(layer, "new best!"), nullptr);
    EXPECT_EQ(effectCount("best.mp3"), 0);
    harness().advance(0.1f);
    engine::Label* banner = labelWithText(layer, "new best!");
    EXPECT_EQ(banner != nullptr, c.newBest);
    EXPECT_EQ(effectCount("best.mp3"), c.newBest ? 1 : 0);
    EXPECT_EQ(harness().findByClass("ParticleSystem", layer) != nullptr, c.newBest);
    // Without a new best the pointer is null, so the looks are checked only if the banner exists.
    // A banner missing by mistake has already failed the comparison with newBest.
    if (banner) {
        EXPECT_EQ(banner->color(), engine::colors::kRed);
        EXPECT_EQ(banner->rotation(), -25);
        EXPECT_EQ(banner->position(), engine::Vec2(400, 350));
        EXPECT_EQ(banner->opacity(), 100);
    }
}

// A first positive score counts as better than nothing stored, so 1250 celebrates, while 0 does
// not beat an absent best.
INSTANTIATE_TEST_SUITE_P(
    Scores, ChallengeBestTest,
    ::testing::Values(ChallengeBestCase{"firstZero", 0, 0, "score: 0  best: 0", false},
                      ChallengeBestCase{"firstRun", 0, 1250, "score: 1250  best: 1250", true},
                      ChallengeBestCase{"equal", 900, 900, "score: 900  best: 900", false},
                      ChallengeBestCase{"worse", 900, 400, "score: 400  best: 900", false},
                      ChallengeBestCase{"better", 900, 1155, "score: 1155  best: 1155", true}),
    CaseName());

// Follows the buttons over time: all disabled at 0.85 s, three of the four enabled at 0.95 s, and
// in place after kFlyIn.
TEST_F(ChallengeResultTest, ButtonsWorkAfterNineTenthsAndRankingsNever) {
    ChallengeModeResultScene* layer = runResult(300);
    engine::Label* title = labelWithText(layer, "no. 4");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->anchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(title->position(), engine::Vec2(0, 0));

    // Reads the states afresh at each call, in the order of the picture list, so the first value
    // belongs to gc.png.
    const auto buttons = [this] {
        return enabled({"gc.png", "home.png", "refresh.png", "next.png"});
    };
    harness().advance(0.85f);
    EXPECT_EQ(buttons(), std::vector<bool>(4, false));
    harness().advance(0.1f);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true, true}));

    // The buttons slide in, so their final places can be checked only after this wait.
    harness().advance(kFlyIn);
    // Listed in the order of the pictures in the loop below, not from left to right: gc.png stands
    // at 350, to the right of home.png at 250.
    const engine::Vec2 places[] = {{350, 140}, {250, 140}, {450, 140}, {550, 140}};
    int i = 0;
    for (const char* picture : {"gc.png", "home.png", "refresh.png", "next.png"}) {
        ASSERT_NE(button(picture), nullptr) << picture;
        EXPECT_EQ(centreOf(button(picture)), places[i++]) << picture;
    }
    EXPECT_TRUE(button("gc.png")->disabledImage()->isVisible());  // its grey look stays
    // A tap on the disabled button must do nothing at all: no click sound, no change of scene,
    // even after half a second.
    harness().tap({350, 140});
    harness().advance(0.5f);
    EXPECT_EQ(effectCount("click.mp3"), 0);
    EXPECT_EQ(runningClass(), "ChallengeModeResultScene");
    EXPECT_FALSE(button("gc.png")->isEnabled());
}

struct ChallengeButtonCase {
    const char* name;
    const char* picture;
    const char* leadsTo;
};

class ChallengeButtonTest : public ChallengeResultTest,
                            public ::testing::WithParamInterface<ChallengeButtonCase> {};

// Each button must play the click and open its scene. The tap waits for kFlyIn, because before
// that the button is neither enabled nor in its final place.
TEST_P(ChallengeButtonTest, ClicksAndLeads) {
    const ChallengeButtonCase c = GetParam();
    runResult(300, 1);
    harness().advance(kFlyIn);
    harness().tap(centreOf(button(c.picture)));
    // Checked before time moves on, so that a sound played by the next scene cannot take the last
    // place in the record.
    EXPECT_EQ(engine::Audio::instance().record().back(), "effect click.mp3");
    harness().advance(1);
    EXPECT_EQ(runningClass(), c.leadsTo);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ChallengeButtonTest,
    ::testing::Values(ChallengeButtonCase{"home", "home.png", "MainScene"},
                      ChallengeButtonCase{"next", "next.png", "WorldSelectionScene"},
                      ChallengeButtonCase{"restart", "refresh.png", "GameScene"}),
    CaseName());

// The old score of 800 must not leak into the new run. One frame after the tap on refresh.png the
// score is 0, the first photo is already counted and there are 8 hints, while the package stays 1.
TEST_F(ChallengeResultTest, RestartBeginsANewRunInTheSamePackage) {
    runResult(800, 1);
    harness().advance(kFlyIn);
    harness().tap({450, 140});
    harness().frame();
    EXPECT_EQ(manager()->getworld(), 1);
    EXPECT_EQ(manager()->getscoreForChallengeMode(), 0);
    EXPECT_EQ(manager()->getnumImagePlayedInChallengeMode(), 1);
    EXPECT_EQ(manager()->gethint(), 8);
}

// The back key is pressed before any time passes, so it does not wait for the buttons. The score
// of 640 is a new best and is stored, although the scene is left before the celebration is due.
TEST_F(ChallengeResultTest, BackKeyLeavesAtOnceWithTheBestStored) {
    runResult(640);
    harness().backKey();
    EXPECT_EQ(effectCount("click.mp3"), 1);
    harness().advance(1);
    EXPECT_EQ(runningClass(), "MainScene");
    EXPECT_EQ(effectCount("best.mp3"), 0);  // the celebration never came
    EXPECT_EQ(hostCallCount("jsa"), 1);
    EXPECT_EQ(hostCallCount("jha"), 1);
    EXPECT_EQ(committedInt("score_challenge4"), 640);
}

class VersusResultTest : public ResultsTest {
  protected:
    // World 2 and level 5 by default, so the keys in the tests end in "25" and the title is "2-5".
    VSModeResultScene* runResult(int left, int right, int level = 5, int world = 2) {
        GameManager* gm = managerFor(GameModeVS);
        gm->setworld(world);
        gm->setlevel(level);
        gm->setleftPlayerScoreForVSMode(left);
        gm->setrightPlayerScoreForVSMode(right);
        return run<VSModeResultScene>(VSModeResultScene::scene());
    }
};

struct WinnerCase {
    const char* name;
    int left;
    int right;
    const char* text;
    float winnerX;  // 0: a draw, no mark
};

class VersusWinnerTest : public VersusResultTest,
                         public ::testing::WithParamInterface<WinnerCase> {};

// The celebration starts with the scene and comes for a draw too, so sound and particles are
// checked before any time passes. The labels are checked after kFlyIn.
TEST_P(VersusWinnerTest, MarksTheHigherScoreAndCelebratesEveryMatch) {
    const WinnerCase c = GetParam();
    VSModeResultScene* layer = runResult(c.left, c.right);
    EXPECT_EQ(effectCount("best.mp3"), 1);
    // Looked up before the clock moves, because the particle node leaves the layer once it has
    // finished.
    engine::Node* particles = harness().findByClass("ParticleSystem", layer);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->zOrder(), 1000);

    harness().advance(kFlyIn);
    EXPECT_EQ(harness().findByClass("ParticleSystem", layer), nullptr) << "gone once finished";
    engine::Label* score = labelWithText(layer, c.text);
    ASSERT_NE(score, nullptr) << c.text;
    EXPECT_EQ(score->position(), engine::Vec2(400, 343));
    EXPECT_EQ(score->fontSize(), 90);
    EXPECT_EQ(score->opacity(), 255);
    engine::Label* winner = labelWithText(layer, "winner");
    // The mark must exist exactly when there is a winner. Its x is that of the winner's photo, 120
    // on the left or 680 on the right, and it sits 125 points lower, at 218 against 343.
    ASSERT_EQ(winner != nullptr, c.winnerX != 0);
    if (winner) {
        EXPECT_EQ(winner->position(), engine::Vec2(c.winnerX, 218));
    }
}

// Scores can be negative and are compared with their sign, so -1 beats -4 and the left player
// wins.
INSTANTIATE_TEST_SUITE_P(Scores, VersusWinnerTest,
                         ::testing::Values(WinnerCase{"draw", 5, 5, "5 : 5", 0},
                                           WinnerCase{"left", 6, 5, "6 : 5", 120},
                                           WinnerCase{"right", 5, 6, "5 : 6", 680},
                                           WinnerCase{"negative", -2, 3, "-2 : 3", 680},
                                           WinnerCase{"bothNegative", -1, -4, "-1 : -4", 120}),
                         CaseName());

// Unlike the challenge best, the last match replaces the stored scores even when they were higher:
// 14 and 12 become 1 and -2. The match also marks level 5 as played and unlocks level 6 of the
// same world.
TEST_F(VersusResultTest, OverwritesTheLevelsScoresAndOpensTheNextLevel) {
    Helper::setBestScoreForVSModeWithWorldLevelLScoreRScore(2, 5, 14, 12);
    runResult(1, -2);
    EXPECT_EQ(committedInt("score_vs_left25"), 1);
    EXPECT_EQ(committedInt("score_vs_right25"), -2);
    EXPECT_EQ(committedInt("played_vs25"), 1);
    EXPECT_EQ(committedInt("unlocked_vs26"), 1);
}

// Level 8 is the end of a world: neither a ninth level ("29") nor the first level of the next
// world ("31") is unlocked. The draw still counts as played.
TEST_F(VersusResultTest, LevelEightUnlocksNothingAndNextLeadsToTheLevelSelection) {
    runResult(3, 3, 8);
    EXPECT_TRUE(storedBool("played_vs28"));
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("unlocked_vs29"));
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("unlocked_vs31"));
    // Tapped without waiting, as the versus buttons work from the start.
    harness().tap({550, 140});
    EXPECT_EQ(effectCount("click.mp3"), 1);
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");
}

TEST_F(VersusResultTest, LaysOutPhotosAndButtonsThatWorkAtOnce) {
    // Must be set before the scene is created, for the left photo to become ph7.png. The right one
    // is left at its default, ph18.png.
    Helper::setP1PhotoIndex(7);
    VSModeResultScene* layer = runResult(4, 2);
    engine::Label* title = labelWithText(layer, "2-5");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->position(), engine::Vec2(0, 0));
    EXPECT_EQ(title->anchorPoint(), engine::Vec2(0, 0));

    std::vector<std::pair<std::string, engine::Vec2>> photos;
    for (engine::Node* child : layer->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        // rfind with position 0 matches only at the start of the name, so this keeps just the
        // sprites whose picture begins with "ph".
        if (!sprite || sprite->imageName().rfind("ph", 0) != 0) continue;
        photos.emplace_back(sprite->imageName(), sprite->position());
        EXPECT_EQ(sprite->opacity(), 100);
        EXPECT_EQ(sprite->zOrder(), 1000);
    }
    const std::vector<std::pair<std::string, engine::Vec2>> expected = {{"ph7.png", {120, 343}},
                                                                        {"ph18.png", {680, 343}}};
    // Compares the whole list, so an extra photo, a missing one or a swapped order of the two
    // children fails.
    EXPECT_EQ(photos, expected);

    const engine::Vec2 places[] = {{250, 140}, {350, 140}, {450, 140}, {550, 140}};
    int i = 0;
    for (const char* picture : {"home.png", "level.png", "refresh.png", "next.png"}) {
        ASSERT_NE(button(picture), nullptr) << picture;
        EXPECT_TRUE(button(picture)->isEnabled()) << picture;
        EXPECT_EQ(centreOf(button(picture)), places[i++]) << picture;  // no slide
    }
    harness().tap({350, 140});
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");
}

// Restart keeps level 3 instead of moving on to level 4, and clears both scores of the 9 : 4 match
// within one frame.
TEST_F(VersusResultTest, RestartPlaysTheMatchAgainFromZero) {
    runResult(9, 4, 3);
    harness().tap({450, 140});
    harness().frame();
    EXPECT_EQ(manager()->getleftPlayerScoreForVSMode(), 0);
    EXPECT_EQ(manager()->getrightPlayerScoreForVSMode(), 0);
    EXPECT_EQ(manager()->getlevel(), 3);
}

// The host call "jsa" comes while the result is shown, and "jha" is counted once the main menu is
// running.
TEST_F(VersusResultTest, BackKeyLeavesForTheMainMenu) {
    runResult(2, 1);
    EXPECT_EQ(hostCallCount("jsa"), 1);
    harness().backKey();
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), "MainScene");
    EXPECT_EQ(hostCallCount("jha"), 1);
}

}  // namespace
