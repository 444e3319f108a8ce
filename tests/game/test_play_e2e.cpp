// One classic photo played from the loading screen to the interstitial through the harness.
#include "Helper.h"
#include "engine/engine.h"
#include "play_fixture.h"

namespace {

class PlayThroughTest : public PlayTest {};

TEST_F(PlayThroughTest, ClassicPhotoFromLoadingToTheInterstitial) {
    GameManager* gm = setUpPhoto(GameModeClassic);
    gm->startGame();
    harness().frame();
    EXPECT_EQ(runningClass(), "LoadingScene");
    harness().frames(2);
    ASSERT_EQ(runningClass(), "GameScene");
    // The duration counts spent time in whole seconds. The extra quarter keeps the check clear of
    // the tick at 10 s.
    harness().advance(10.25f);
    EXPECT_EQ(gm->getduration(), 10);

    harness().tap({320, 220});  // one miss: 20 s
    EXPECT_EQ(gm->getduration(), 30);
    const std::string expected[] = {"1/3", "2/3", "3/3"};
    int found = 0;
    // firstDifference(patch) goes on after the given patch and answers 0 at the end. The taps
    // alternate left, right, left, so finds on both photos count.
    for (int patch = firstDifference(); patch != 0; patch = firstDifference(patch)) {
        harness().tap(found % 2 ? rightCentre(patch, false) : leftCentre(patch));
        EXPECT_EQ(screen()->spot(patch)->getshown(), true);
        auto* label =
            dynamic_cast<engine::Label*>(screen()->getChildByTag(GameScene::kTagFoundLabel));
        EXPECT_EQ(label->string(), expected[found++]);
    }
    EXPECT_EQ(found, 3);
    // Each find takes 10 s off the spent time: 30 - 3 * 10 = 0.
    EXPECT_EQ(gm->getduration(), 0);  // three finds give back 30 s
    EXPECT_EQ(effectCount("spotright.mp3"), 3);

    // The finished photo stays up for a while: still there after 1.4 s, replaced by 1.7 s.
    harness().advance(1.4f);
    EXPECT_EQ(runningClass(), "GameScene");
    harness().advance(0.3f);
    EXPECT_EQ(runningClass(), "ClearScene");
}

}  // namespace
