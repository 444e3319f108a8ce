// The image-cleared interstitial: labels by mode, the hint and time bonuses counted one unit a
// frame, when the buttons work, and where they lead.
#include "ClearScene.h"
#include "Helper.h"
#include "results_fixture.h"

namespace {

/// From `from` to `to` in steps of `step`, both ends included.
std::vector<int> stepsFrom(int from, int to, int step) {
    std::vector<int> values;
    // The sign of the step picks the comparison, so the loop can run up or down. It stops before
    // `to`, which is added afterwards: 300 to 340 by 2 gives 300, 302 and so on to 338, then 340.
    // With equal ends the list holds one value.
    for (int v = from; step > 0 ? v < to : v > to; v += step) values.push_back(v);
    values.push_back(to);
    return values;
}

// A null node also gives "(no label)", since dynamic_cast of a null pointer is null. A label that
// was not found thus fails the text comparison instead of crashing the test.
std::string textOf(engine::Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    return label ? label->string() : "(no label)";
}

class ClearTest : public ResultsTest {
  protected:
    // Starts every mode at world 1, level 1. Further values must be set on the returned manager
    // before runClear, as the scene builds its labels from them.
    GameManager* setUpMode(GameModes mode) {
        GameManager* gm = managerFor(mode);
        gm->setworld(1);
        gm->setlevel(1);
        return gm;
    }
    ClearScene* runClear() { return run<ClearScene>(ClearScene::scene()); }
    // Finds nodes by place, since the labels have no names. Only direct children are searched and
    // the first match wins, so two nodes at one position could not be told apart.
    static engine::Node* childAt(engine::Node* layer, engine::Vec2 position) {
        for (engine::Node* child : layer->children()) {
            if (child->position() == position) return child;
        }
        return nullptr;
    }
    static const std::vector<bool> kAllDisabled;
    static const std::vector<bool> kAllEnabled;
    // The order of the states follows this list. The two constants above hold four values to match
    // it.
    std::vector<bool> buttons() {
        return enabled({"home.png", "level.png", "refresh.png", "next.png"});
    }
};
const std::vector<bool> ClearTest::kAllDisabled(4, false);
const std::vector<bool> ClearTest::kAllEnabled(4, true);

// What each mode must show. An empty string means that the place must stay empty, not that a label
// with no text is expected.
struct LayoutCase {
    const char* name;
    GameModes mode;
    const char* title;
    const char* clock;
    const char* hints;  // "": no hint icon or label
    const char* versus;
    const char* score;
};

class ClearLayoutTest : public ClearTest, public ::testing::WithParamInterface<LayoutCase> {};

// The labels are read right after creation, before the bonus starts to change them. Only the
// buttons, which slide in, need the wait at the end.
TEST_P(ClearLayoutTest, ShowsThePhotoAndTheLabelsOfItsMode) {
    const LayoutCase c = GetParam();
    GameManager* gm = setUpMode(c.mode);
    gm->setduration(c.mode == GameModeChallenge ? 100 : 50);
    if (c.mode == GameModeChallenge) {
        // The image and the number of photos played differ on purpose: the title must be "1-3",
        // taken from the count and not from the image.
        gm->setimage(2);
        gm->setnumImagePlayedInChallengeMode(3);
        gm->sethint(2);
        gm->setscoreForChallengeMode(300);
    }
    if (c.mode == GameModeVS) {
        gm->setleftPlayerScoreForVSMode(3);
        gm->setrightPlayerScoreForVSMode(-1);
    }
    if (c.mode == GameModeEndless) gm->setimage(2);
    ClearScene* layer = runClear();
    ASSERT_NE(layer, nullptr);

    engine::Node* title = childAt(layer, {50, 480});
    // The text is compared first, so a missing title is reported as "(no label)". The assertion
    // after it then ends the test before the pointer is used.
    EXPECT_EQ(textOf(title), c.title);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->anchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(textOf(childAt(layer, {648, 410})), c.clock);
    EXPECT_NE(childAt(layer, {508, 410}), nullptr);  // the clock icon
    if (*c.hints) {
        EXPECT_EQ(textOf(childAt(layer, {648, 290})), c.hints);
        EXPECT_NE(childAt(layer, {508, 290}), nullptr);
    } else {
        EXPECT_EQ(childAt(layer, {648, 290}), nullptr);
        EXPECT_EQ(childAt(layer, {508, 290}), nullptr);
    }
    if (*c.versus) {
        EXPECT_EQ(textOf(childAt(layer, {578, 290})), c.versus);
    } else {
        EXPECT_EQ(childAt(layer, {578, 290}), nullptr);
    }
    engine::Node* score = childAt(layer, {578, 180});
    if (*c.score) {
        EXPECT_EQ(textOf(score), c.score);
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->zOrder(), 10);
    } else {
        EXPECT_EQ(score, nullptr);
    }

    // The photo on a white border 2 points wide.
    engine::Node* photo = childAt(layer, {220, 250});
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->zOrder(), 2);
    EXPECT_EQ(photo->contentSize(), engine::Size(370, 370));
    engine::LayerColor* frame = nullptr;
    // Keeps the last colour layer among the children, which is the border.
    for (engine::Node* child : layer->children()) {
        if (auto* colour = dynamic_cast<engine::LayerColor*>(child)) frame = colour;
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->zOrder(), 1);
    // The photo is 370 wide and centred at (220, 250), so its corner is at (35, 65). Two points
    // more on each side give the corner (33, 63) and the size 374.
    EXPECT_EQ(frame->boundingBox(), engine::Rect(33, 63, 374, 374));
    EXPECT_EQ(frame->color(), engine::colors::kWhite);
    EXPECT_EQ(effectCount("win.mp3"), 1);

    harness().advance(kFlyIn);
    const engine::Vec2 places[] = {{448, 70}, {552, 70}, {656, 70}, {760, 70}};
    int i = 0;
    for (const char* picture : {"home.png", "level.png", "refresh.png", "next.png"}) {
        ASSERT_NE(button(picture), nullptr) << picture;
        EXPECT_EQ(centreOf(button(picture)), places[i++]) << picture;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ClearLayoutTest,
    ::testing::Values(LayoutCase{"classic", GameModeClassic, "1-1-1", "130", "X 1", "", ""},
                      LayoutCase{"expert", GameModeMM, "1-1-1", "130", "X 3", "", ""},
                      LayoutCase{"challenge", GameModeChallenge, "1-3", "500", "X 2", "",
                                 "score 300"},
                      LayoutCase{"versus", GameModeVS, "1-1-1", "50", "", "3 : -1", ""},
                      LayoutCase{"endless", GameModeEndless, "1-1-2", "???", "", "", ""}),
    CaseName());

TEST_F(ClearTest, AMissingPhotoLeavesItsPlaceEmptyAndTheBonusStillCounts) {
    GameManager* gm = setUpMode(GameModeClassic);
    gm->setworld(2);  // the pack holds package 1 only
    gm->setduration(50);
    // Drops the lines logged during setup, so that the check below sees only what creating the
    // scene logged.
    m_logLines.clear();
    ClearScene* layer = runClear();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(m_logLines.empty());
    EXPECT_EQ(textOf(childAt(layer, {50, 480})), "2-1-1");
    EXPECT_EQ(childAt(layer, {220, 250}), nullptr);
    for (engine::Node* child : layer->children())
        EXPECT_EQ(dynamic_cast<engine::LayerColor*>(child), nullptr) << "no border without a photo";

    // One second is enough for the wait of 0.3 s, twenty frames of counting and the tenth of a
    // second before the buttons work.
    harness().advance(1);
    EXPECT_EQ(gm->getduration(), 30);
    EXPECT_EQ(buttons(), kAllEnabled);
}

// The duration is time already used, so giving seconds back lowers it, at most to 0.
struct RefundCase {
    const char* name;
    GameModes mode;
    int duration;
    int endDuration;
};

class ClearRefundTest : public ClearTest, public ::testing::WithParamInterface<RefundCase> {};

// The hints are left at the mode's starting number, 1 in classic and 3 in expert. Both give back
// the same 20 seconds, so the bonus does not grow with the number of hints.
TEST_P(ClearRefundTest, AHintLeftGivesBackTwentySecondsOneAFrame) {
    const RefundCase c = GetParam();
    GameManager* gm = setUpMode(c.mode);
    gm->setduration(c.duration);
    ClearScene* layer = runClear();
    harness().advance(0.25f);
    EXPECT_EQ(gm->getduration(), c.duration);  // nothing before 0.3 s
    EXPECT_EQ(effectCount("bonusup.mp3"), 0);

    // Each value must turn up on the way, from 50 through 49 to 30, so a jump of two seconds in
    // one frame would fail. For 12 the list ends at 0 and never goes below.
    EXPECT_EQ(valuesOver(1, [gm] { return gm->getduration(); }),
              stepsFrom(c.duration, c.endDuration, -1));
    // The sound plays once even for "classic0", where there is nothing to take off.
    EXPECT_EQ(effectCount("bonusup.mp3"), 1);
    EXPECT_EQ(textOf(childAt(layer, {648, 410})), std::to_string(180 - c.endDuration));
    EXPECT_EQ(buttons(), kAllEnabled);
}

INSTANTIATE_TEST_SUITE_P(Bonus, ClearRefundTest,
                         ::testing::Values(RefundCase{"classic50", GameModeClassic, 50, 30},
                                           RefundCase{"classic12", GameModeClassic, 12, 0},
                                           RefundCase{"classic0", GameModeClassic, 0, 0},
                                           RefundCase{"expertThreeHints", GameModeMM, 50, 30}),
                         CaseName());

TEST_F(ClearTest, ButtonsWaitForTheCountingAndThenATenthOfASecond) {
    GameManager* gm = setUpMode(GameModeClassic);
    gm->setduration(50);
    runClear();
    int frames = 0;
    // The limit of 120 frames keeps the test from hanging if the count never reaches 30. The
    // counter goes up only while the duration is above 30, so it ends as the number of frames
    // played.
    while (gm->getduration() > 30 && frames++ < 120) {
        EXPECT_EQ(buttons(), kAllDisabled);
        harness().frame();
    }
    ASSERT_EQ(gm->getduration(), 30);
    // At 60 frames a second, 0.3 s is 18 frames, and the 20 seconds take one frame each, which
    // makes 38.
    EXPECT_NEAR(frames, 18 + 20, 1) << "0.3 s, then one second a frame";
    // Five frames are about 0.083 s, still under the tenth of a second. Three more make 0.133 s,
    // past it.
    harness().frames(5);
    EXPECT_EQ(buttons(), kAllDisabled);
    harness().frames(3);
    EXPECT_EQ(buttons(), kAllEnabled);
}

// Cases in which no bonus is due, so that the buttons need not wait for any counting.
struct NothingToCountCase {
    const char* name;
    GameModes mode;
    int hints;
    int photo;  // challenge
};

class ClearNothingToCountTest : public ClearTest,
                                public ::testing::WithParamInterface<NothingToCountCase> {};

// The 0.3 s wait before a bonus falls away too: the buttons are off after 4 frames and on after 8.
// The second that follows shows that no bonus starts late. In "challengeTwelfthNoHint" the score
// stays at 700 although 550 seconds remain.
TEST_P(ClearNothingToCountTest, ButtonsWorkAfterATenthOfASecond) {
    const NothingToCountCase c = GetParam();
    GameManager* gm = setUpMode(c.mode);
    gm->sethint(c.hints);
    gm->setduration(50);
    gm->setnumImagePlayedInChallengeMode(c.photo);
    gm->setscoreForChallengeMode(700);
    runClear();
    harness().frames(4);
    EXPECT_EQ(buttons(), kAllDisabled);
    harness().frames(4);
    EXPECT_EQ(buttons(), kAllEnabled);
    harness().advance(1);
    EXPECT_EQ(gm->getduration(), 50);
    EXPECT_EQ(gm->getscoreForChallengeMode(), 700);
    EXPECT_EQ(effectCount("bonusup.mp3"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ClearNothingToCountTest,
    ::testing::Values(NothingToCountCase{"classicNoHint", GameModeClassic, 0, 0},
                      NothingToCountCase{"expertNoHint", GameModeMM, 0, 0},
                      NothingToCountCase{"challengeNoHint", GameModeChallenge, 0, 5},
                      NothingToCountCase{"challengeTwelfthNoHint", GameModeChallenge, 0, 12},
                      NothingToCountCase{"versus", GameModeVS, 0, 0},
                      NothingToCountCase{"endless", GameModeEndless, 0, 0}),
    CaseName());

// Each hint is worth 20 points. The seconds left count only on the twelfth photo: "thirdPhoto" has
// 100 of them and still ends at 340.
struct ChallengeCase {
    const char* name;
    int photo;
    int hints;
    int timeLeft;
    int score;
    int afterHints;  // the score the hint bonus counts to by 2
    int afterTime;   // then by 1
    int bonusSounds;
};

class ClearChallengeTest : public ClearTest, public ::testing::WithParamInterface<ChallengeCase> {};

TEST_P(ClearChallengeTest, CountsTheHintBonusByTwoAndTheTimeLeftByOne) {
    const ChallengeCase c = GetParam();
    GameManager* gm = setUpMode(GameModeChallenge);
    gm->setnumImagePlayedInChallengeMode(c.photo);
    gm->sethint(c.hints);
    // The manager holds the time used out of 600 seconds, so 35 left is stored as 565, and -10 as
    // 610, past the limit.
    gm->setduration(600 - c.timeLeft);
    gm->setscoreForChallengeMode(c.score);
    ClearScene* layer = runClear();
    engine::Node* label = childAt(layer, {578, 180});
    EXPECT_EQ(textOf(label), "score " + std::to_string(c.score));

    // For "twelfthPhoto" the score goes from 1100 to 1120 in ten steps of 2, then through 1121 to
    // 1155 one by one.
    std::vector<int> expected = stepsFrom(c.score, c.afterHints, 2);
    // With no time bonus this part must be skipped: stepsFrom(341, 340, 1) would still return 340,
    // and the list would hold it twice. The + 1 likewise keeps the value where the two bonuses
    // meet from being listed twice.
    if (c.afterTime != c.afterHints) {
        for (int v : stepsFrom(c.afterHints + 1, c.afterTime, 1)) expected.push_back(v);
    }
    // Three seconds leave ample room: the longest case takes 18 frames of waiting, 10 for the hint
    // and 35 for the time, a little over one second.
    EXPECT_EQ(valuesOver(3, [gm] { return gm->getscoreForChallengeMode(); }), expected);
    // The label starts as "score 300" and has a colon once the counting has rewritten it. It is
    // the same node as before, updated in place.
    EXPECT_EQ(textOf(label), "score: " + std::to_string(c.afterTime));
    EXPECT_EQ(effectCount("bonusup.mp3"), c.bonusSounds);
    EXPECT_EQ(gm->getduration(), 600 - c.timeLeft);  // the clock itself is not touched
    EXPECT_EQ(buttons(), kAllEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Bonus, ClearChallengeTest,
    ::testing::Values(ChallengeCase{"thirdPhoto", 3, 2, 100, 300, 340, 340, 1},
                      ChallengeCase{"twelfthPhoto", 12, 1, 35, 1100, 1120, 1155, 2},
                      ChallengeCase{"twelfthNoTimeLeft", 12, 2, 0, 500, 540, 540, 1},
                      // a wrong tap just before the last find: no seconds to give
                      ChallengeCase{"twelfthPastTheLimit", 12, 1, -10, 500, 520, 520, 1}),
    CaseName());

// Which label a bonus pulses, and when. The photo number also chooses the mode.
struct PulseCase {
    const char* name;
    int photo;  // 0: classic
    engine::Vec2 label;
    float startsAt;  // seconds after creation; 0: never pulses
};

class ClearPulseTest : public ClearTest, public ::testing::WithParamInterface<PulseCase> {};

// Watches the label's scale frame by frame for two seconds, and takes from it the first frame of
// the pulse, its length and its peak.
TEST_P(ClearPulseTest, ABonusPulsesItsLabelToOneAndAHalfAndBack) {
    const PulseCase c = GetParam();
    GameManager* gm = setUpMode(c.photo ? GameModeChallenge : GameModeClassic);
    gm->setnumImagePlayedInChallengeMode(c.photo);
    gm->sethint(1);
    // In challenge 565 leaves 35 seconds, so the twelfth photo has a time bonus to pulse the
    // clock.
    gm->setduration(c.photo ? 565 : 50);
    gm->setscoreForChallengeMode(100);
    engine::Node* label = childAt(runClear(), c.label);
    ASSERT_NE(label, nullptr);

    int firstFrame = 0;
    int pulsingFrames = 0;
    float peak = 1;
    for (int frame = 1; frame <= 120; ++frame) {
        harness().frame();
        EXPECT_EQ(label->scaleX(), label->scaleY());
        // The small margin keeps rounding in the scale from counting as a pulse.
        if (label->scale() <= 1.001f) continue;
        if (!firstFrame) firstFrame = frame;
        ++pulsingFrames;
        peak = std::max(peak, label->scale());
    }
    EXPECT_EQ(label->scale(), 1.0f);
    // For a label that must stay still the test ends here, as there is no first frame or peak to
    // check.
    if (c.startsAt == 0) {
        EXPECT_EQ(pulsingFrames, 0);
        return;
    }
    // 0.3 s is frame 18. The clock of the twelfth photo follows 11 frames later, at frame 29, when
    // the hint bonus is done.
    EXPECT_NEAR(firstFrame, c.startsAt * 60, 1);
    EXPECT_NEAR(peak, 1.5f, 0.01f);
    EXPECT_NEAR(pulsingFrames, 15, 1) << "0.15 s up and 0.1 s down";
}

INSTANTIATE_TEST_SUITE_P(
    Labels, ClearPulseTest,
    ::testing::Values(PulseCase{"classicHints", 0, {648, 290}, 0.3f},
                      PulseCase{"challengeHints", 3, {648, 290}, 0.3f},
                      // after the ten frames of the hint bonus
                      PulseCase{"twelfthPhotoClock", 12, {648, 410}, 0.3f + 11.0f / 60},
                      PulseCase{"earlierPhotoClock", 3, {648, 410}, 0}),
    CaseName());

// In endless the level button takes taps and plays the click but opens nothing. Only its disabled
// picture is grey, while that of home.png keeps its plain colour.
TEST_F(ClearTest, EndlessLevelButtonOnlyClicks) {
    setUpMode(GameModeEndless);
    runClear();
    EXPECT_EQ(button("level.png")->disabledImage()->color(), engine::colors::kGrey);
    EXPECT_EQ(button("home.png")->disabledImage()->color(), engine::colors::kWhite);
    harness().advance(kFlyIn);
    harness().tap({552, 70});
    harness().frames(3);
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(runningClass(), "ClearScene");
    // A scene change could be waiting for its turn while ClearScene still runs, so the pending
    // scene is checked as well.
    EXPECT_EQ(pendingClass(), "(none)");
}

TEST_F(ClearTest, LevelButtonOfClassicKeepsThePlainDisabledLook) {
    setUpMode(GameModeClassic);
    runClear();
    EXPECT_EQ(button("level.png")->disabledImage()->color(), engine::colors::kWhite);
    EXPECT_EQ(button("level.png")->selectedImage()->color(), engine::colors::kGrey);
}

// The back key must work while the buttons are still disabled.
TEST_F(ClearTest, BackKeyLeavesForTheMainMenuWhileCounting) {
    GameManager* gm = setUpMode(GameModeClassic);
    gm->setduration(50);
    runClear();
    // 0.4 s is about 24 frames: 18 of waiting and some six of counting. The two assertions make
    // sure that the key really falls between 50 and 30.
    harness().advance(0.4f);
    ASSERT_LT(gm->getduration(), 50);
    ASSERT_GT(gm->getduration(), 30);
    harness().backKey();
    EXPECT_EQ(effectCount("click.mp3"), 1);
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), "MainScene");
}

struct ButtonCase {
    const char* name;
    GameModes mode;
    const char* picture;
    const char* leadsTo;
};

class ClearButtonTest : public ClearTest, public ::testing::WithParamInterface<ButtonCase> {};

// The same button can lead elsewhere by mode: level.png opens the level selection in classic and
// the world selection in challenge.
TEST_P(ClearButtonTest, ClicksAndLeads) {
    const ButtonCase c = GetParam();
    setUpMode(c.mode)->sethint(0);  // nothing to count: the buttons work when in place
    runClear();
    harness().advance(kFlyIn);
    engine::MenuItemSprite* item = button(c.picture);
    ASSERT_NE(item, nullptr);
    harness().tap(centreOf(item));
    EXPECT_EQ(engine::Audio::instance().record().back(), "effect click.mp3");
    harness().advance(1);
    EXPECT_EQ(runningClass(), c.leadsTo);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ClearButtonTest,
    ::testing::Values(
        ButtonCase{"home", GameModeClassic, "home.png", "MainScene"},
        ButtonCase{"levelClassic", GameModeClassic, "level.png", "LevelSelectionScene"},
        ButtonCase{"levelChallenge", GameModeChallenge, "level.png", "WorldSelectionScene"},
        ButtonCase{"restart", GameModeClassic, "refresh.png", "GameScene"},
        ButtonCase{"next", GameModeClassic, "next.png", "GameScene"}),
    CaseName());

// Next and restart are told apart by what they keep. Next moves to photo 2 with the 70 seconds
// still on the clock, while restart goes back to photo 1, sets the clock to 0 and gives the hint
// back.
TEST_F(ClearTest, NextPlaysTheLevelsNextPhotoAndRestartStartsAfresh) {
    GameManager* gm = setUpMode(GameModeClassic);
    const int first = gm->getimage();
    gm->setduration(70);
    // With a hint left, the refund would lower the 70 seconds before the tap, and the check of the
    // kept clock would fail.
    gm->sethint(0);
    runClear();
    harness().advance(kFlyIn);
    harness().tap({760, 70});
    harness().advance(0.1f);
    EXPECT_NE(gm->getimage(), first);
    EXPECT_EQ(gm->getImageAccordingToIndex(), 2);
    EXPECT_EQ(gm->getduration(), 70);  // one clock for the whole level

    // The second half goes through the same steps for restart. It still reads through gm, so it
    // relies on setUpMode handing out the same manager again.
    setUpMode(GameModeClassic);
    gm->setduration(70);
    gm->sethint(0);
    runClear();
    harness().advance(kFlyIn);
    harness().tap({656, 70});
    harness().advance(0.1f);
    EXPECT_EQ(gm->getImageAccordingToIndex(), 1);
    EXPECT_EQ(gm->getduration(), 0);
    EXPECT_EQ(gm->gethint(), 1);
}

}  // namespace
