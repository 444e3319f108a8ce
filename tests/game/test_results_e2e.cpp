// A classic level played through its three photos, the interstitial after each, to the level
// result and what it leaves in the settings store.
#include <algorithm>

#include "ClassicOrMMModeResultScene.h"
#include "Helper.h"
#include "results_fixture.h"

namespace {

class LevelPlayThroughTest : public ResultsTest {};

TEST_F(LevelPlayThroughTest, ThreePhotosToTheLevelResultAndItsStoredKeys) {
    emptyStore();
    GameManager* gm = setUpPhoto(GameModeClassic);
    gm->startGame();
    std::vector<int> photos;
    int scoreStoredOnTheLastClearScreen = -1;
    for (int photo = 1; photo <= 3; ++photo) {
        harness().advance(0.3f);
        ASSERT_EQ(runningClass(), "GameScene") << photo;
        EXPECT_EQ(gm->getImageAccordingToIndex(), photo);
        photos.push_back(gm->getimage());
        harness().advance(2);  // two seconds on the clock
        tapAllDifferences();
        harness().advance(1.6f);
        ASSERT_EQ(runningClass(), "ClearScene") << photo;
        // The level is kept as soon as its last clear screen shows, before "next".
        EXPECT_EQ(committedInt("star_classic11"), photo == 3 ? 3 : -1) << photo;
        if (photo == 3) scoreStoredOnTheLastClearScreen = committedInt("score_classic11");
        harness().advance(kFlyIn);
        harness().tap({760, 70});
    }
    std::sort(photos.begin(), photos.end());
    EXPECT_EQ(photos, (std::vector<int>{1, 2, 3}));

    harness().advance(0.6f);  // the fade through white
    ASSERT_EQ(runningClass(), "ClassicOrMMModeResultScene");
    const int secondsLeft = 180 - gm->getduration();
    EXPECT_GT(secondsLeft, 120);  // finds and the hint bonus gave the time back

    EXPECT_EQ(committedInt("played_classic_w_l11"), 1);
    EXPECT_EQ(committedInt("unlocked_classic12"), 1);
    EXPECT_EQ(committedInt("score_classic11"), secondsLeft);
    EXPECT_EQ(scoreStoredOnTheLastClearScreen, secondsLeft);
    EXPECT_EQ(committedInt("star_classic11"), 3);
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("played_mm11"));

    harness().advance(2.6f);  // three stars and the first best score
    EXPECT_EQ(effectCount("turnpage.mp3"), 3);
    EXPECT_EQ(effectCount("best.mp3"), 1);
    harness().tap({550, 140});
    harness().advance(0.3f);
    EXPECT_EQ(runningClass(), "GameScene");
    EXPECT_EQ(gm->getlevel(), 2);
}

}  // namespace
