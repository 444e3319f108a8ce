// The play screen: layout by mode, wrong and free taps, the hint button and the banner.
#include <algorithm>

#include "Mark.h"
#include "engine/engine.h"
#include "play_fixture.h"

namespace {

// A missing child (null) or a node of another type gives the same placeholder, so a comparison
// fails with readable text instead of crashing.
std::string textOf(engine::Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    return label ? label->string() : "(no label)";
}

engine::Node* pauseMenu(GameScene* scene) {
    for (engine::Node* child : scene->children()) {
        if (child->tag() == GameScene::kTagPauseMenu && dynamic_cast<engine::Menu*>(child)) {
            return child;
        }
    }
    return nullptr;
}

// Mark is also the class of the circles around found differences, so the image name singles out
// the crosses left by wrong taps.
std::vector<Mark*> crosses(GameScene* scene) {
    std::vector<Mark*> found;
    for (engine::Node* child : scene->children()) {
        auto* mark = dynamic_cast<Mark*>(child);
        if (mark && mark->imageName() == "cross.png") found.push_back(mark);
    }
    return found;
}

struct LayoutCase {
    const char* name;
    GameModes mode;
    const char* title;
    const char* found;
    const char* time;
    float hintX, hintCountX, foundX;  // 0: not on this screen
    bool score, profiles;
};

class PlayLayoutTest : public PlayTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PlayLayoutTest, PlacesTheTopBarAndTitleByMode) {
    const LayoutCase c = GetParam();
    GameManager* gm = setUpPhoto(c.mode);
    if (c.mode == GameModeEndless) gm->setimage(1);  // its title names the image itself
    GameScene* scene = runPhoto();
    const auto at = [&](int tag) { return scene->getChildByTag(tag); };

    EXPECT_EQ(textOf(at(GameScene::kTagTitle)), c.title);
    EXPECT_EQ(at(GameScene::kTagTitle)->position(), engine::Vec2(25, 25));
    EXPECT_EQ(at(GameScene::kTagTitle)->anchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(textOf(at(GameScene::kTagFoundLabel)), c.found);
    EXPECT_EQ(at(GameScene::kTagFoundLabel)->position(), engine::Vec2(c.foundX, 450));
    EXPECT_EQ(textOf(at(GameScene::kTagTimeLabel)), c.time);
    EXPECT_EQ(at(GameScene::kTagTimeLabel)->position(), engine::Vec2(156, 450));
    EXPECT_EQ(at(GameScene::kTagClockIcon)->position(), engine::Vec2(84, 450));
    ASSERT_NE(pauseMenu(scene), nullptr);
    EXPECT_EQ(pauseMenu(scene)->children().front()->position(), engine::Vec2(720, 450));

    engine::Node* hintMenu = at(GameScene::kTagHintMenu);
    // A zero in the case stands for absent, so versus and endless must have no hint menu at all
    // rather than a disabled button.
    EXPECT_EQ(hintMenu != nullptr, c.hintX != 0);
    if (hintMenu) {
        EXPECT_EQ(hintMenu->children().front()->position(), engine::Vec2(c.hintX, 450));
        EXPECT_EQ(at(GameScene::kTagHintCountLabel)->position(), engine::Vec2(c.hintCountX, 450));
        EXPECT_EQ(textOf(at(GameScene::kTagHintCountLabel)), "X " + std::to_string(gm->gethint()));
    }
    EXPECT_EQ(at(GameScene::kTagScoreLabel) != nullptr, c.score);
    if (c.score) {
        EXPECT_EQ(at(GameScene::kTagScoreLabel)->position(), engine::Vec2(570, 450));
    }
    EXPECT_EQ(at(GameScene::kTagPlayer1Photo) != nullptr, c.profiles);
    if (c.profiles) {
        EXPECT_EQ(at(GameScene::kTagPlayer1Photo)->position(), engine::Vec2(240, 450));
        EXPECT_EQ(at(GameScene::kTagPlayer2Photo)->position(), engine::Vec2(560, 450));
        EXPECT_FLOAT_EQ(at(GameScene::kTagPlayer2Photo)->scale(), 0.27f);
    }
    for (int tag : {GameScene::kTagClockIcon, GameScene::kTagTimeLabel, GameScene::kTagTitle,
                    GameScene::kTagFoundLabel}) {
        EXPECT_EQ(at(tag)->zOrder(), 1000) << tag;
    }
}

// Classic and expert count down from 180 and challenge from 600, while versus and endless count up
// from 0; the time texts are those at duration 0. Challenge is the one mode here with a score
// label and a title of two parts.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlayLayoutTest,
    ::testing::Values(
        LayoutCase{"Classic", GameModeClassic, "1-1-1", "0/3", "180", 284, 356, 520, false, false},
        LayoutCase{"Expert", GameModeMM, "1-1-1", "0/3", "180", 284, 356, 520, false, false},
        LayoutCase{"Challenge", GameModeChallenge, "1-1", "0/3", "600", 234, 306, 420, true, false},
        LayoutCase{"Versus", GameModeVS, "1-1-1", "0  vs  0", "0", 0, 0, 400, false, true},
        LayoutCase{"Endless", GameModeEndless, "1-1-1", "0/3", "0", 0, 0, 420, false, false}),
    CaseName());

class PlayScreenTest : public PlayTest {};

TEST_F(PlayScreenTest, StacksPhotosFramesAndLayersInTheirOrder) {
    // From back to front: background 5, right photo 10, frame 30, left border 38, left photo 40,
    // right border 47. The frame lies between the two photos, so it can cover what reaches past
    // the right photo's window while the left photo stays on top of it.
    GameScene* scene = startPhoto(GameModeMM, true, false);
    const auto at = [&](int tag) { return scene->getChildByTag(tag); };
    EXPECT_EQ(at(GameScene::kTagLeftPhoto)->position(), engine::Vec2(20, 50));
    EXPECT_EQ(at(GameScene::kTagLeftPhoto)->zOrder(), 40);
    EXPECT_FALSE(at(GameScene::kTagLeftPhoto)->flipX());
    EXPECT_EQ(at(GameScene::kTagRightPhoto)->boundingBox(), engine::Rect(410, 50, 370, 370));
    EXPECT_EQ(at(GameScene::kTagRightPhoto)->zOrder(), 10);
    EXPECT_TRUE(at(GameScene::kTagRightPhoto)->flipX());
    EXPECT_STREQ(at(GameScene::kTagFrame)->className(), "GameSceneBG");
    EXPECT_EQ(at(GameScene::kTagFrame)->zOrder(), 30);
    EXPECT_STREQ(at(GameScene::kTagBackground)->className(), "BGLayer");
    EXPECT_EQ(at(GameScene::kTagBackground)->zOrder(), 5);
    EXPECT_EQ(at(GameScene::kTagMask), nullptr);
    EXPECT_EQ(at(GameScene::kTagSnow), nullptr);

    std::vector<engine::Rect> behindLeft, aroundRight;
    for (engine::Node* child : scene->children()) {
        if (!dynamic_cast<engine::LayerColor*>(child)) continue;
        EXPECT_EQ(child->color(), engine::colors::kWhite);
        (child->zOrder() == 38 ? behindLeft : aroundRight).push_back(child->boundingBox());
        // The sort above puts anything not at 38 in with the right border; this check keeps a
        // strip of an unexpected order from slipping in there.
        EXPECT_TRUE(child->zOrder() == 38 || child->zOrder() == 47);
    }
    // One rectangle, two wider than the photo on each side: 370 + 2 + 2 = 374. The photo lies over
    // it and leaves the rim visible.
    EXPECT_EQ(behindLeft, std::vector<engine::Rect>{engine::Rect(18, 48, 374, 374)});
    // The right border lies over its photo, where a full rectangle would hide the picture, so it
    // is made of four strips two thick.
    EXPECT_EQ(aroundRight,
              (std::vector<engine::Rect>{
                  {408, 420, 374, 2}, {408, 48, 374, 2}, {408, 48, 2, 374}, {780, 48, 2, 374}}));

    // The frame layer covers everything but the right photo's window.
    std::vector<engine::Rect> frame;
    for (engine::Node* child : at(GameScene::kTagFrame)->children()) {
        if (dynamic_cast<engine::LayerColor*>(child)) {
            frame.push_back(child->boundingBox());
            EXPECT_EQ(child->color(), (engine::Color3B{233, 152, 166}));
        } else {
            EXPECT_EQ(textOf(child), "by Brennick");
            EXPECT_EQ(child->anchorPoint(), engine::Vec2(1, 0));
            EXPECT_EQ(child->position(), engine::Vec2(800, 0));
        }
    }
    // The four pieces leave x 410 to 780 and y 50 to 420 open, just the right photo's rectangle of
    // 370 by 370.
    EXPECT_EQ(frame,
              (std::vector<engine::Rect>{
                  {0, 0, 800, 50}, {0, 420, 800, 60}, {0, 50, 410, 370}, {780, 50, 20, 370}}));
}

TEST_F(PlayScreenTest, TakesNoTapsForItsFirstFifthOfASecond) {
    setUpPhoto(GameModeClassic);
    // Runs the scene by hand to get a tap in right after the first frame. The same tap is repeated
    // after the wait and then costs 20, so the first one was ignored for its time, not for its
    // place.
    engine::Director::instance().runWithScene(GameScene::scene());
    harness().frame();
    harness().tap({320, 220});
    EXPECT_EQ(manager()->getduration(), 0);
    EXPECT_TRUE(manager()->getgaming());
    harness().advance(0.2f);
    harness().tap({320, 220});
    EXPECT_EQ(manager()->getduration(), 20);
}

TEST_F(PlayScreenTest, TapsOutsideThePhotosCostNothing) {
    GameScene* scene = startPhoto(GameModeClassic);
    // The photos span x 20 to 390 and 410 to 780, y 50 to 420. The points lie in the gap, one past
    // the left photo's edge, above, below and to the right.
    for (engine::Vec2 point :
         {engine::Vec2(400, 240), engine::Vec2(391, 100), engine::Vec2(640, 440),
          engine::Vec2(300, 20), engine::Vec2(790, 240)}) {
        engine::Touch touch(3, point);
        // Asked directly first, because a tap that costs nothing does not tell whether the layer
        // took the touch.
        EXPECT_TRUE(scene->onTouchBegan(&touch)) << point.x << "," << point.y;
        harness().tap(point);
    }
    EXPECT_EQ(manager()->getduration(), 0);
    EXPECT_EQ(effectCount("spotwrong.mp3"), 0);
    EXPECT_TRUE(crosses(scene).empty());
}

// The scores before and after are those of challenge; the last two fields are changes in the
// versus scores and may be negative.
struct WrongTapCase {
    const char* name;
    GameModes mode;
    int durationBefore, scoreBefore;
    engine::Vec2 point;
    int durationAfter;
    const char* timeText;
    int scoreAfter, leftScore, rightScore;  // versus: the change
};

class WrongTapTest : public PlayTest, public ::testing::WithParamInterface<WrongTapCase> {};

// (320, 220) and (710, 220) are the same empty spot of the photo, on the left and the right.
TEST_P(WrongTapTest, ChargesTheTapByMode) {
    const WrongTapCase c = GetParam();
    GameManager* gm = setUpPhoto(c.mode);
    gm->setduration(c.durationBefore);
    gm->setscoreForChallengeMode(c.scoreBefore);
    GameScene* scene = runPhoto();
    // Versus scores live on in the manager from earlier matches: look at the change.
    const int leftBefore = gm->getleftPlayerScoreForVSMode();
    const int rightBefore = gm->getrightPlayerScoreForVSMode();

    harness().tap(c.point);
    EXPECT_EQ(gm->getduration(), c.durationAfter);
    EXPECT_EQ(textOf(scene->getChildByTag(GameScene::kTagTimeLabel)), c.timeText);
    EXPECT_EQ(gm->getscoreForChallengeMode(), c.scoreAfter);
    if (c.mode == GameModeChallenge) {
        EXPECT_EQ(textOf(scene->getChildByTag(GameScene::kTagScoreLabel)),
                  std::to_string(c.scoreAfter));
    }
    EXPECT_EQ(gm->getleftPlayerScoreForVSMode() - leftBefore, c.leftScore);
    EXPECT_EQ(gm->getrightPlayerScoreForVSMode() - rightBefore, c.rightScore);
    EXPECT_EQ(effectCount("spotwrong.mp3"), 1);
    const std::vector<Mark*> marks = crosses(scene);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front()->position(), c.point);
    EXPECT_EQ(marks.front()->zOrder(), 1000);
}

// A wrong tap adds 20 to the duration, capped at the limit: 165 + 20 becomes 180 and the text
// shows 0. Challenge also takes 50 points with a floor of 0, so 30 becomes 0 and 120 becomes 70.
// Versus takes one point from the side tapped, and endless has no cap: 900 becomes 920.
INSTANTIATE_TEST_SUITE_P(
    Modes, WrongTapTest,
    ::testing::Values(
        WrongTapCase{"ClassicLastSeconds", GameModeClassic, 165, 0, {320, 220}, 180, "0", 0, 0, 0},
        WrongTapCase{"ExpertRightPhoto", GameModeMM, 40, 0, {710, 220}, 60, "120", 0, 0, 0},
        WrongTapCase{
            "ChallengeScoreFloor", GameModeChallenge, 100, 30, {320, 220}, 120, "480", 0, 0, 0},
        WrongTapCase{"ChallengeScore", GameModeChallenge, 0, 120, {710, 220}, 20, "580", 70, 0, 0},
        WrongTapCase{"VersusLeft", GameModeVS, 10, 0, {320, 220}, 30, "30", 0, -1, 0},
        WrongTapCase{"VersusRight", GameModeVS, 10, 0, {710, 220}, 30, "30", 0, 0, -1},
        WrongTapCase{"EndlessNoLimit", GameModeEndless, 900, 0, {320, 220}, 920, "920", 0, 0, 0}),
    CaseName());

TEST_F(PlayScreenTest, WrongTapInVersusShowsTheNewScores) {
    GameScene* scene = startPhoto(GameModeVS);
    // Two taps on the same spot are charged separately, and unlike the challenge score a versus
    // score may go below zero.
    harness().tap({710, 220});
    harness().tap({710, 220});
    EXPECT_EQ(textOf(scene->getChildByTag(GameScene::kTagFoundLabel)), "0  vs  -2");
}

TEST_F(PlayScreenTest, HintRevealsTheFirstUnfoundDifferenceSilentlyAndWithoutScore) {
    GameScene* scene = startPhoto(GameModeClassic);
    const int first = firstDifference();
    harness().tap({284, 450});
    EXPECT_TRUE(scene->spot(first)->getshown());
    // firstDifference(first) gives the next difference after the first; it must stay hidden, since
    // one hint reveals one spot.
    EXPECT_FALSE(scene->spot(firstDifference(first))->getshown());
    EXPECT_EQ(manager()->getfound(), 1);
    EXPECT_EQ(textOf(scene->getChildByTag(GameScene::kTagFoundLabel)), "1/3");
    EXPECT_EQ(effectCount("usehint.mp3"), 1);
    EXPECT_EQ(effectCount("spotright.mp3"), 0);
    // A hint counts as found but is credited to neither player.
    EXPECT_EQ(manager()->getleftPlayerNumCorrect() + manager()->getrightPlayerNumCorrect(), 0);
    EXPECT_EQ(manager()->gethint(), 0);
    EXPECT_FALSE(scene->hintItem()->isEnabled());
    EXPECT_EQ(textOf(scene->getChildByTag(GameScene::kTagHintCountLabel)), "X 0");

    harness().tap({284, 450});  // disabled: nothing more
    EXPECT_EQ(manager()->getfound(), 1);
    EXPECT_EQ(effectCount("usehint.mp3"), 1);
}

TEST_F(PlayScreenTest, HintButtonIsDisabledFromTheStartWithoutHints) {
    setUpPhoto(GameModeClassic)->sethint(0);
    GameScene* scene = runPhoto();
    ASSERT_NE(scene->hintItem(), nullptr);
    EXPECT_FALSE(scene->hintItem()->isEnabled());
    EXPECT_EQ(scene->hintItem()->numberOfRunningActions(), 0);
    // Calls the handler past the disabled button: the handler has to check the count itself, or
    // the number of hints would drop below zero.
    scene->call_hintItem();
    EXPECT_EQ(manager()->gethint(), 0);
    EXPECT_EQ(effectCount("usehint.mp3"), 0);
}

TEST_F(PlayScreenTest, AfterTheLastDifferenceWrongTapsAreOffButAHintStillCosts) {
    GameScene* scene = startPhoto(GameModeMM);
    tapAllDifferences();
    EXPECT_EQ(textOf(scene->getChildByTag(GameScene::kTagFoundLabel)), "3/3");
    EXPECT_FALSE(scene->isTouchEnabled());
    harness().tap({320, 220});
    EXPECT_EQ(effectCount("spotwrong.mp3"), 0);

    // Turning off the scene's own touches does not reach the hint button, so a hint can still be
    // spent here: 3 becomes 2.
    ASSERT_TRUE(scene->hintItem()->isEnabled());
    harness().tap({284, 450});
    EXPECT_EQ(manager()->gethint(), 2);
    EXPECT_EQ(effectCount("usehint.mp3"), 1);
    // The manager's count no longer matches the 3/3 seen on the label; a spot revealed by mistake
    // would raise it above 0.
    EXPECT_EQ(manager()->getfound(), 0);  // nothing was left to reveal
}

struct BannerCase {
    GameModes mode;
    int world, level;
    bool shown;
};

class BannerTest : public PlayTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTest, ShowsTheBannerByModePackageAndLevel) {
    const BannerCase c = GetParam();
    GameManager* gm = setUpPhoto(c.mode);
    // World and level are changed after the setup and before the screen runs, so that the screen
    // starts with them. The exact count at the end also catches a banner asked for twice.
    gm->setworld(c.world);
    gm->setlevel(c.level);
    runPhoto();
    EXPECT_EQ(hostCallCount("jsa"), c.shown ? 1 : 0);
}

// Cases on both sides of the rule: classic package 1 has no banner at level 4 and one at level 5,
// package 2 none at 1 and one at 3. Expert lacks it in the cases for packages 1 and 7 but not in
// 3. Challenge and versus show it on the very first level.
INSTANTIATE_TEST_SUITE_P(
    Levels, BannerTest,
    ::testing::Values(
        BannerCase{GameModeClassic, 1, 1, false}, BannerCase{GameModeClassic, 1, 2, false},
        BannerCase{GameModeClassic, 1, 4, false}, BannerCase{GameModeClassic, 1, 5, true},
        BannerCase{GameModeClassic, 2, 1, false}, BannerCase{GameModeClassic, 2, 3, true},
        BannerCase{GameModeMM, 1, 3, false}, BannerCase{GameModeMM, 7, 1, false},
        BannerCase{GameModeMM, 3, 2, true}, BannerCase{GameModeChallenge, 1, 1, true},
        BannerCase{GameModeVS, 1, 1, true}, BannerCase{GameModeEndless, 1, 2, true}));

}  // namespace
