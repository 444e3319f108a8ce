// The rules of the game manager: set-up per mode, the order of photos, the clock, found
// differences, versus scoring and the hand-over to the next screen.
#include <algorithm>
#include <set>
#include <tuple>

#include "GameScene.h"
#include "LoadingScene.h"
#include "PauseScene.h"
#include "game_fixture.h"

namespace {

// Drives the shared game manager through photos, levels and matches and checks the counters,
// labels and pending scenes it leaves behind. Tests usually begin with managerFor, which selects a
// mode and runs setUp, and then set fields or call the manager directly. Where labels or the clock
// matter, a play screen goes on stage after that set-up. Navigation is read from the director's
// pending scene until a harness frame makes it the running one. Cases in a loop work on the same
// shared manager, so each sets up its mode again.
class GameManagerTest : public GameTest {
  protected:
    /// A play screen on stage with its own clock stopped, so tests tick by hand.
    GameScene* playScreenOnStage() {
        engine::Director::instance().runWithScene(GameScene::scene());
        // The scene has to be taken up by a frame before the clock is stopped, so that a clock
        // started while the screen enters is stopped too.
        harness().frame();
        GameManager::sharedManager()->unscheduleCount();
        return GameScene::sharedScene();
    }

    // The cast gives null for a missing child and for one of another type, so both show up as a
    // failed text comparison instead of a crash.
    static std::string labelText(GameScene* screen, int tag) {
        auto* label = dynamic_cast<engine::Label*>(screen->getChildByTag(tag));
        return label ? label->string() : "(no label)";
    }
};

TEST_F(GameManagerTest, SetUpGivesEachModeItsHintsDifferencesAndLimit) {
    struct Case {
        GameModes mode;
        int hint;
        int numDiffs;
        int timeLimit;  // -1: left as it was
    };
    const Case cases[] = {
        {GameModeClassic, 1, 3, 180}, {GameModeMM, 3, 3, 180},     {GameModeChallenge, 8, 3, 600},
        {GameModeVS, 0, 5, -1},       {GameModeEndless, 0, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GameManager* manager = GameManager::sharedManager();
        // Leftovers from an earlier game, set before setUp so that a reset can be told from an
        // untouched field: the duration of 50 must become 0, while the limit of 77 must survive in
        // versus and endless.
        manager->settimeLimit(77);
        manager->setduration(50);
        manager->setfound(2);
        manager->setworld(4);
        manager->setlevel(6);
        GameManager::setGameMode(c.mode);
        manager->setUp();
        EXPECT_EQ(manager->gethint(), c.hint);
        EXPECT_EQ(manager->getnumDiffs(), c.numDiffs);
        EXPECT_EQ(manager->gettimeLimit(), c.timeLimit < 0 ? 77 : c.timeLimit);
        EXPECT_EQ(manager->getduration(), 0);
        EXPECT_EQ(manager->getfound(), 0);
        EXPECT_GE(manager->getimage(), 1);
        EXPECT_LE(manager->getimage(), 3);
        // Endless draws its package as well, so the 4 set above need not survive there.
        if (c.mode != GameModeEndless) {
            EXPECT_EQ(manager->getworld(), 4);
        }
        // These modes play the chosen level from its first photo. Challenge and endless keep no
        // promise about the level, and their photo index stands at 3 from the start.
        if (c.mode == GameModeClassic || c.mode == GameModeMM || c.mode == GameModeVS) {
            EXPECT_EQ(manager->getlevel(), 6);
            EXPECT_EQ(manager->getImageAccordingToIndex(), 1);
        } else {
            EXPECT_EQ(manager->getImageAccordingToIndex(), 3);
        }
    }
}

TEST_F(GameManagerTest, SetUpResetsTheRunOrMatchCounters) {
    GameManager* manager = GameManager::sharedManager();
    // The pointer stays valid across managerFor, which returns the same shared manager, so these
    // stale values are what its setUp has to clear.
    manager->setscoreForChallengeMode(900);
    manager->setnumImagePlayedInChallengeMode(7);
    managerFor(GameModeChallenge);
    EXPECT_EQ(manager->getscoreForChallengeMode(), 0);
    // The played count starts at 1 and not 0 because setUp has already picked the first photo.
    EXPECT_EQ(manager->getnumImagePlayedInChallengeMode(), 1);

    manager->setnumImagePlayedInEndlessMode(9);
    managerFor(GameModeEndless);
    EXPECT_EQ(manager->getnumImagePlayedInEndlessMode(), 1);

    manager->setleftPlayerScoreForVSMode(5);
    manager->setrightPlayerNumIncorrect(4);
    managerFor(GameModeVS);
    EXPECT_EQ(manager->getleftPlayerScoreForVSMode(), 0);
    EXPECT_EQ(manager->getrightPlayerNumIncorrect(), 0);
}

TEST_F(GameManagerTest, TheThreePhotosOfALevelAreOneTwoThreeInADrawnOrder) {
    for (GameModes mode : {GameModeClassic, GameModeMM, GameModeVS}) {
        SCOPED_TRACE(mode);
        // Three photos can come in 3 x 2 x 1 = 6 orders. Collecting them over 120 fixed seeds
        // shows that each order can occur.
        std::set<std::vector<int>> orders;
        for (long seed = 1; seed <= 120; ++seed) {
            // Seeding has to come before managerFor, because setUp already picks the first photo.
            srand48(seed);
            GameManager* manager = managerFor(mode);
            std::vector<int> order{manager->getimage()};
            for (int photo = 2; photo <= 3; ++photo) {
                manager->nextImage();
                EXPECT_EQ(manager->getImageAccordingToIndex(), photo);
                order.push_back(manager->getimage());
            }
            // Sorting a copy keeps the drawn order for the set. An order of 3, 1, 2 sorts to 1, 2,
            // 3, while a repeat such as 1, 1, 3 fails the assertion.
            std::vector<int> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
            orders.insert(order);
        }
        EXPECT_EQ(orders.size(), 6u);
    }
}

TEST_F(GameManagerTest, AfterTheThirdPhotoTheLevelOrMatchResultFollows) {
    const std::pair<GameModes, const char*> cases[] = {
        {GameModeClassic, "ClassicOrMMModeResultScene"},
        {GameModeMM, "ClassicOrMMModeResultScene"},
        {GameModeVS, "VSModeResultScene"},
    };
    for (const auto& [mode, result] : cases) {
        GameManager* manager = managerFor(mode);
        // Two steps lead from the first photo to the third, by way of the loading screen. The next
        // step finds no photo left, so it keeps the image number and goes to the result.
        manager->nextImage();
        manager->nextImage();
        EXPECT_EQ(pendingClass(), "LoadingScene");
        const int third = manager->getimage();
        manager->nextImage();
        EXPECT_EQ(manager->getimage(), third);
        // The fade is checked on the pending scene itself, since pendingClass looks through a
        // transition and names only the scene coming in.
        EXPECT_TRUE(
            dynamic_cast<engine::TransitionFade*>(engine::Director::instance().pendingScene()));
        EXPECT_EQ(pendingClass(), result);
    }
}

TEST_F(GameManagerTest, ChallengePhotosFollowTheMirrorAndMaskTableAndEndAfterTwelve) {
    GameManager* manager = managerFor(GameModeChallenge);
    for (int photo = 1; photo <= 12; ++photo) {
        SCOPED_TRACE(photo);
        ASSERT_EQ(manager->getnumImagePlayedInChallengeMode(), photo);
        // Photos 1 to 8 are plain, 9 and 10 mirrored, 11 masked, and 12 both mirrored and masked.
        const bool mirror = photo == 9 || photo == 10 || photo == 12;
        const bool mask = photo >= 11;
        EXPECT_EQ(manager->getmirrorFlip(), mirror);
        EXPECT_EQ(manager->getwithMask(), mask);
        // The count and flags are read before this call because it moves them on to the next
        // photo. On photo 12 it ends the run instead.
        manager->nextImage();
        EXPECT_EQ(pendingClass(), photo < 12 ? "LoadingScene" : "ChallengeModeResultScene");
    }
}

TEST_F(GameManagerTest, ConsecutiveChallengeAndEndlessPhotosNeverRepeat) {
    for (long seed = 1; seed <= 60; ++seed) {
        srand48(seed);
        GameManager* manager = managerFor(GameModeChallenge);
        const int world = manager->getworld();
        for (int photo = 2; photo <= 12; ++photo) {
            // A challenge run stays in one package, so level and image are enough to identify a
            // photo.
            const auto before = std::make_pair(manager->getlevel(), manager->getimage());
            manager->nextImage();
            ASSERT_NE(std::make_pair(manager->getlevel(), manager->getimage()), before);
            ASSERT_EQ(manager->getworld(), world);
        }
        manager = managerFor(GameModeEndless);
        for (int photo = 2; photo <= 40; ++photo) {
            // Endless can change package, so the package belongs to the comparison: the same level
            // and image in another package is a different photo.
            const auto before =
                std::make_tuple(manager->getworld(), manager->getlevel(), manager->getimage());
            manager->nextImage();
            const auto after =
                std::make_tuple(manager->getworld(), manager->getlevel(), manager->getimage());
            ASSERT_NE(after, before);
            ASSERT_GE(std::get<0>(after), 1);
            ASSERT_LE(std::get<0>(after), 15);
            ASSERT_GE(std::get<1>(after), 1);
            ASSERT_LE(std::get<1>(after), 8);
        }
        // The first photo counts as 1, and the 39 steps from photo 2 to photo 40 bring the count
        // to 40.
        EXPECT_EQ(manager->getnumImagePlayedInEndlessMode(), 40);
    }
}

TEST_F(GameManagerTest, ExpertPhotosAreNeverPlainAndVersusPhotosNeverMasked) {
    int both = 0;
    int mirrorOnly = 0;
    int maskOnly = 0;
    GameManager* manager = managerFor(GameModeMM);
    for (int i = 0; i < 3000; ++i) {
        // Calling the per-photo set-up directly gives one draw of mirror and mask a turn, without
        // walking through levels and screens. The flags add to the tallies as 0 or 1.
        manager->setUpStuffThatAreForEveryImageInsteadOfLevels();
        ASSERT_TRUE(manager->getmirrorFlip() || manager->getwithMask());
        both += manager->getmirrorFlip() && manager->getwithMask();
        mirrorOnly += manager->getmirrorFlip() && !manager->getwithMask();
        maskOnly += !manager->getmirrorFlip() && manager->getwithMask();
    }
    // Expected 150, 1900 and 950.
    EXPECT_GT(both, 60);
    // The limits are wide around 150, one photo in twenty, so that ordinary scatter passes. Mirror
    // alone should come twice as often as mask alone, and only their order is checked.
    EXPECT_LT(both, 260);
    EXPECT_GT(mirrorOnly, maskOnly);

    manager = managerFor(GameModeVS);
    int mirrored = 0;
    for (int i = 0; i < 3000; ++i) {
        manager->setUpStuffThatAreForEveryImageInsteadOfLevels();
        ASSERT_FALSE(manager->getwithMask());
        mirrored += manager->getmirrorFlip();
    }
    EXPECT_GT(mirrored, 450);  // expected 600
    EXPECT_LT(mirrored, 750);
}

TEST_F(GameManagerTest, AFoundDifferenceGivesBackTenSecondsDownToTheFloor) {
    // The duration counts seconds used, so giving time back lowers it: 30 becomes 20, while 5
    // stops at 0 instead of reaching -5.
    const std::pair<int, int> cases[] = {{5, 0}, {0, 0}, {10, 0}, {30, 20}};
    for (const auto& [before, after] : cases) {
        GameManager* manager = managerFor(GameModeClassic);
        manager->setduration(before);
        manager->addFound();  // no play screen: its steps are skipped
        EXPECT_EQ(manager->getduration(), after);
        EXPECT_EQ(manager->getfound(), 1);
    }
    // Versus counts up without a time limit, so a find leaves its clock alone.
    GameManager* manager = managerFor(GameModeVS);
    manager->setduration(30);
    manager->addFound();
    EXPECT_EQ(manager->getduration(), 30);
}

TEST_F(GameManagerTest, FoundDifferencesUpdateTheTimeAndScoreLabels) {
    GameManager* manager = managerFor(GameModeClassic);
    GameScene* screen = playScreenOnStage();
    ASSERT_NE(screen, nullptr);
    manager->setduration(45);
    manager->addFound();
    // The label shows what is left: the find lowers 45 used seconds to 35, and 180 - 35 = 145.
    EXPECT_EQ(labelText(screen, 683), "145");

    manager = managerFor(GameModeChallenge);
    // The new mode needs its own play screen, and the pointer must be fetched again because the
    // earlier screen has been replaced.
    screen = playScreenOnStage();
    manager->addFound();
    manager->addFound();
    // A find is worth 100 points in challenge. Two finds stay short of the three that would end
    // the photo.
    EXPECT_EQ(manager->getscoreForChallengeMode(), 200);
    EXPECT_EQ(labelText(screen, 684), "200");
}

TEST_F(GameManagerTest,
       TheLastDifferenceEndsThePhotoAndTheInterstitialFollowsInOneAndAHalfSeconds) {
    GameManager* manager = managerFor(GameModeClassic);
    GameScene* screen = playScreenOnStage();
    // playScreenOnStage stopped the clock. It has to run again here, or the check that the last
    // find unschedules it would pass with nothing to stop.
    manager->scheduleCount();
    manager->addFound();
    manager->addFound();
    manager->addFound();
    // The third find completes the photo, and the count goes back to 0 at once, well before the
    // interstitial shows.
    EXPECT_EQ(manager->getfound(), 0);
    EXPECT_FALSE(screen->isTouchEnabled());
    EXPECT_FALSE(engine::Director::instance().scheduler().isScheduled(manager, "count"));

    // The pause screen goes over the play screen; the interstitial still comes on time.
    manager->pauseGame();
    EXPECT_FALSE(manager->getgaming());
    harness().frame();
    ASSERT_EQ(mainLayerClass(harness().runningScene()), "PauseScene");
    // The count starts at 1 for the frame that brought up the pause screen. The cap of 200 ends
    // the loop if the interstitial never comes.
    int frames = 1;
    while (mainLayerClass(harness().runningScene()) == "PauseScene" && frames < 200) {
        harness().frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 90, 2);  // 1.5 s of 1/60 s frames
    auto* loading = dynamic_cast<LoadingScene*>(harness().runningScene()->children().front());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->targetScene(), TargetSceneClear);
    // The loading screen hands over to its target within one frame.
    harness().frame();
    EXPECT_EQ(mainLayerClass(harness().runningScene()), "ClearScene");
    EXPECT_FALSE(manager->getgaming());
}

// Leaving from the pause screen within the 1.5 s abandons the photo: its interstitial must
// not come up later over wherever the player went.
TEST_F(GameManagerTest, LeavingThePhotoBeforeItsInterstitialDropsTheInterstitial) {
    struct Case {
        const char* name;
        GameModes mode;
        // A pointer to a member function lets the table name the button handler that each case
        // calls on the live pause screen.
        void (PauseScene::*button)();
        const char* screen;
    };
    const Case cases[] = {
        {"home", GameModeClassic, &PauseScene::call_quitItem, "MainScene"},
        {"level", GameModeMM, &PauseScene::call_levelItem, "LevelSelectionScene"},
        {"level", GameModeChallenge, &PauseScene::call_levelItem, "WorldSelectionScene"},
        {"restart", GameModeVS, &PauseScene::call_restartItem, "GameScene"},
        // Endless has no level screen: the button stays, so the interstitial still comes.
        {"level", GameModeEndless, &PauseScene::call_levelItem, "ClearScene"},
    };
    // Endless plays any package.
    for (int world = 1; world <= 15; ++world) writePhotoStandIns(world);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
        GameManager* manager = managerFor(c.mode);
        playScreenOnStage();
        // The loop counts for itself because getfound returns to 0 on the last find. That find
        // starts the 1.5 s wait.
        for (int found = 0; found < manager->getnumDiffs(); ++found) manager->addFound();
        manager->pauseGame();
        // Half a second puts the pause screen on stage and leaves about one second of the wait in
        // which to press the button.
        harness().advance(0.5f);
        auto* pause = dynamic_cast<PauseScene*>(harness().runningScene()->children().front());
        ASSERT_NE(pause, nullptr);
        (pause->*c.button)();
        // Each frame's screen is collected, since an interstitial that came and went would not
        // show in the final screen alone.
        std::set<std::string> shown;
        // 180 frames are three seconds, well past the second still to wait.
        for (int frame = 0; frame < 180; ++frame) {
            harness().frame();
            shown.insert(runningClass());
        }
        EXPECT_EQ(runningClass(), c.screen);
        EXPECT_EQ(shown.count("ClearScene"), std::string(c.screen) == "ClearScene" ? 1u : 0u);
    }
}

TEST_F(GameManagerTest, TheClockPulsesAtExactlyTenSecondsLeft) {
    GameManager* manager = managerFor(GameModeClassic);
    GameScene* screen = playScreenOnStage();
    engine::Node* clock = screen->getChildByTag(680);
    ASSERT_NE(clock, nullptr);
    // A tick adds its second before the check: 168 becomes 169 with 11 left, then 170 with 10
    // left, which starts the pulse.
    manager->setduration(168);
    manager->count();  // 11 left
    EXPECT_EQ(clock->numberOfRunningActions(), 0);
    manager->count();  // 10 left
    EXPECT_EQ(labelText(screen, 683), "10");
    EXPECT_EQ(clock->numberOfRunningActions(), 1);
    // The time stays at 10 s during this wait because the clock is ticked by hand. The pulse has
    // to end by itself and bring the scale back to 1.
    harness().advance(0.6f);
    EXPECT_EQ(clock->numberOfRunningActions(), 0);
    EXPECT_NEAR(clock->scale(), 1.0f, 1e-3);

    // A find climbs back above 10 s, so 10 s left comes round again.
    manager->addFound();  // 20 left
    // The find took the used time from 170 to 160, so nine ticks reach 169 with 11 left, and the
    // tenth reaches 170 again.
    for (int tick = 0; tick < 9; ++tick) manager->count();
    EXPECT_EQ(clock->numberOfRunningActions(), 0);
    manager->count();
    EXPECT_EQ(clock->numberOfRunningActions(), 1);
}

TEST_F(GameManagerTest, AWrongTapThatJumpsOverTenSecondsSkipsThePulse) {
    GameManager* manager = managerFor(GameModeClassic);
    GameScene* screen = playScreenOnStage();
    engine::Node* clock = screen->getChildByTag(680);
    ASSERT_NE(clock, nullptr);
    manager->setduration(165);                          // 15 left
    // This makes 185 used of 180, and the tick below makes it 186. The time left never equals 10
    // at a tick, and a value below 10 does not start the pulse.
    manager->setduration(manager->getduration() + 20);  // a wrong tap: -5 left
    manager->count();
    EXPECT_EQ(clock->numberOfRunningActions(), 0);
}

TEST_F(GameManagerTest, TimeRunsOutAtTheNextTickShowingMinusOne) {
    for (GameModes mode : {GameModeClassic, GameModeMM, GameModeChallenge}) {
        SCOPED_TRACE(mode);
        GameManager* manager = managerFor(mode);
        GameScene* screen = playScreenOnStage();
        manager->setduration(manager->gettimeLimit());  // a wrong tap used the last seconds
        // Using up the limit does not end the game by itself: nothing is pending until the next
        // tick.
        EXPECT_EQ(pendingClass(), "(none)");
        // The flag is set here so that finding it false below proves that the tick cleared it.
        manager->setgaming(true);
        manager->count();
        // The tick raises the used time to one more than the limit before the label is written,
        // hence -1 and not 0.
        EXPECT_EQ(labelText(screen, 683), "-1");
        EXPECT_FALSE(manager->getgaming());
        EXPECT_TRUE(
            dynamic_cast<engine::TransitionSlideInR*>(engine::Director::instance().pendingScene()));
        EXPECT_EQ(pendingClass(), "LoseScene");
        // Half a second of frames lets the change to the lose screen proceed before the next mode
        // puts up its play screen.
        harness().frames(30);
    }
}

TEST_F(GameManagerTest, VersusAndEndlessClocksCountUpWithoutEnding) {
    for (GameModes mode : {GameModeVS, GameModeEndless}) {
        GameManager* manager = managerFor(mode);
        GameScene* screen = playScreenOnStage();
        // These modes set no limit of their own, so one is planted and then passed by far. The
        // label shows the seconds used, 401, and no scene follows.
        manager->settimeLimit(180);
        manager->setduration(400);
        manager->count();
        EXPECT_EQ(labelText(screen, 683), "401");
        EXPECT_EQ(pendingClass(), "(none)");
    }
}

TEST_F(GameManagerTest, ScheduledClockTicksOncePerSecondWithOneRegistration) {
    GameManager* manager = managerFor(GameModeClassic);
    manager->scheduleCount();
    // The second call must not add a second timer: two of them would count 6 in three seconds
    // instead of 3.
    manager->scheduleCount();
    // The extra 0.05 s keeps rounding in the frame times from losing the third tick.
    harness().advance(3.05f);
    EXPECT_EQ(manager->getduration(), 3);
    manager->unscheduleCount();
    harness().advance(2.0f);
    EXPECT_EQ(manager->getduration(), 3);
}

TEST_F(GameManagerTest, VersusScoringFollowsTheTableAndGoesNegative) {
    struct Case {
        bool fromLeft;
        bool correct;
        int leftCorrect, leftIncorrect, rightCorrect, rightIncorrect, leftScore, rightScore;
    };
    // A correct tap earns its player 2 points and a wrong one costs 1. The other player's counters
    // stay as they were.
    const Case cases[] = {
        {true, true, 1, 0, 0, 0, 2, 0},
        {true, false, 0, 1, 0, 0, -1, 0},
        {false, true, 0, 0, 1, 0, 0, 2},
        {false, false, 0, 0, 0, 1, 0, -1},
    };
    for (const Case& c : cases) {
        GameManager* manager = managerFor(GameModeVS);
        manager
            ->addScoreThisMethodDontAddFoundAgainSoUseSeperatelyWithAddFoundFromLeftIsYesCorrectIsYes(
                c.fromLeft, c.correct);
        EXPECT_EQ(manager->getleftPlayerNumCorrect(), c.leftCorrect);
        EXPECT_EQ(manager->getleftPlayerNumIncorrect(), c.leftIncorrect);
        EXPECT_EQ(manager->getrightPlayerNumCorrect(), c.rightCorrect);
        EXPECT_EQ(manager->getrightPlayerNumIncorrect(), c.rightIncorrect);
        EXPECT_EQ(manager->getleftPlayerScoreForVSMode(), c.leftScore);
        EXPECT_EQ(manager->getrightPlayerScoreForVSMode(), c.rightScore);
        // Scoring does not count the difference as found, so a caller that needs both must also
        // call addFound.
        EXPECT_EQ(manager->getfound(), 0);
    }
    GameManager* manager = managerFor(GameModeVS);
    // Three wrong taps from 0 give -3, so the score has no floor, unlike the duration after a
    // find.
    for (int i = 0; i < 3; ++i) {
        manager
            ->addScoreThisMethodDontAddFoundAgainSoUseSeperatelyWithAddFoundFromLeftIsYesCorrectIsYes(
                true, false);
    }
    EXPECT_EQ(manager->getleftPlayerScoreForVSMode(), -3);
}

TEST_F(GameManagerTest, NextLevelAdvancesOrReturnsToTheLevelsAfterLevelEight) {
    GameManager* manager = managerFor(GameModeClassic);
    manager->setworld(3);
    manager->setlevel(3);
    // A used time left over from the finished level, which must not carry into the next one.
    manager->setduration(99);
    manager->nextLevel();
    EXPECT_EQ(manager->getlevel(), 4);
    EXPECT_EQ(manager->getduration(), 0);
    EXPECT_TRUE(manager->getgaming());
    EXPECT_EQ(pendingClass(), "LoadingScene");

    struct Case {
        GameModes mode;
        int world;
        bool flag;
    };
    // The flag needs both the last package and a mode other than versus. The last two cases each
    // lack one of these conditions.
    for (const Case& c : {Case{GameModeClassic, 15, true}, Case{GameModeMM, 15, true},
                          Case{GameModeVS, 15, false}, Case{GameModeClassic, 14, false}}) {
        manager = managerFor(c.mode);
        // Cleared for each case, since a true left by the classic or GameModeMM case could
        // otherwise be taken for one set in versus.
        manager->setisLastLevelOfLastWorldForAlert(false);
        manager->setworld(c.world);
        manager->setlevel(8);
        manager->nextLevel();
        EXPECT_EQ(manager->getlevel(), 8);
        EXPECT_EQ(manager->getisLastLevelOfLastWorldForAlert(), c.flag);
        // The way back to the levels slides in from the left, whereas running out of time slides
        // in from the right.
        EXPECT_TRUE(
            dynamic_cast<engine::TransitionSlideInL*>(engine::Director::instance().pendingScene()));
        EXPECT_EQ(pendingClass(), "LevelSelectionScene");
    }
}

TEST_F(GameManagerTest, PauseResumeAndQuitSetTheGamingFlagAndNavigate) {
    GameManager* manager = managerFor(GameModeClassic);
    playScreenOnStage();
    manager->pauseGame();
    harness().frame();
    // Pausing puts its scene on top and keeps the play screen beneath it, which is what resuming
    // returns to.
    EXPECT_EQ(engine::Director::instance().sceneStackDepth(), 2u);
    EXPECT_EQ(mainLayerClass(harness().runningScene()), "PauseScene");
    manager->resumeGame();
    EXPECT_TRUE(manager->getgaming());
    harness().frame();
    EXPECT_EQ(mainLayerClass(harness().runningScene()), "GameScene");

    manager->quitGameToMain();
    EXPECT_FALSE(manager->getgaming());
    EXPECT_EQ(pendingClass(), "MainScene");
    // The first quit already cleared the flag, so it is set again to give the second one something
    // to clear.
    manager->setgaming(true);
    manager->quitGameToLevel();
    EXPECT_FALSE(manager->getgaming());
    EXPECT_EQ(pendingClass(), "LevelSelectionScene");
}

TEST_F(GameManagerTest, TheMusicCheckStartsARandomTrackOnlyWithSoundOn) {
    GameManager* manager = managerFor(GameModeClassic);
    engine::Audio& audio = engine::Audio::instance();
    // managerFor turns sound on, so it has to be switched off after that call.
    manager->setsoundEnabled(false);
    manager->checkMusicPlaying();
    EXPECT_TRUE(audio.record().empty());

    manager->setsoundEnabled(true);
    std::set<std::string> tracks;
    // If all 15 tracks are equally likely, 200 draws miss a given one about once in a million
    // runs.
    for (int i = 0; i < 200; ++i) {
        // A track still playing would make the check do nothing. The record is cleared after the
        // stop, so that it holds only what the check adds.
        audio.stopMusic();
        audio.clearRecord();
        manager->checkMusicPlaying();
        ASSERT_EQ(audio.record().size(), 1u);
        tracks.insert(audio.record().front());
    }
    EXPECT_EQ(tracks.size(), 15u);
    EXPECT_TRUE(tracks.count("music bgmusic1.mp3"));
    EXPECT_TRUE(tracks.count("music bgmusic15.mp3"));
}

// One moment at which the music check runs. The name becomes part of the test's name through
// CaseName.
struct TrackCase {
    const char* name;
    float secondsIn;  // of a two-second track
    bool startsAnother;
};

// Joining the fixture with the parameter interface lets TEST_P use the manager helpers and read
// its case through GetParam.
class MusicCheckTest : public GameManagerTest, public ::testing::WithParamInterface<TrackCase> {
  protected:
    /// Two seconds of silence as a WAV file.
    void writeTrack(const std::string& name) {
        constexpr std::uint32_t kRate = 8000;
        // One byte a frame and 8000 frames a second make 16000 bytes for two seconds.
        constexpr std::uint32_t kBytes = 2 * kRate;
        std::string wav = "RIFF";
        // WAV numbers are stored with the low byte first: 8000, which is 0x1f40, goes out in four
        // bytes as 40 1f 00 00.
        const auto put = [&wav](std::uint32_t value, int size) {
            for (int i = 0; i < size; ++i) wav += char((value >> (8 * i)) & 0xff);
        };
        // This size covers what follows it: 36 bytes of remaining header plus the samples, 16036
        // in all. It must agree with the data size below.
        put(36 + kBytes, 4);
        wav += "WAVEfmt ";
        put(16, 4);
        put(1, 2);  // PCM
        put(1, 2);  // mono
        put(kRate, 4);
        put(kRate, 4);  // bytes a second
        put(1, 2);      // bytes a frame
        put(8, 2);      // bits a sample
        wav += "data";
        put(kBytes, 4);
        // Samples of 8 bits are unsigned in a WAV file, so silence is the middle value 0x80 and
        // not 0.
        wav.append(kBytes, char(0x80));
        ASSERT_TRUE(engine::FileUtils::instance().write(packagePath(name),
                                                        engine::Bytes(wav.begin(), wav.end())));
    }
};

TEST_P(MusicCheckTest, LeavesATrackThatPlaysAndStartsAnotherOnceItHasEnded) {
    const TrackCase c = GetParam();
    GameManager* manager = managerFor(GameModeClassic);
    engine::Audio& audio = engine::Audio::instance();
    writeTrack("track.wav");
    audio.playMusic("track.wav");
    ASSERT_TRUE(audio.isMusicPlaying());
    harness().advance(c.secondsIn);
    // Drops the entry for track.wav, so that the record holds only what the music check starts.
    audio.clearRecord();
    manager->checkMusicPlaying();
    ASSERT_EQ(audio.record().size(), c.startsAnother ? 1u : 0u);
    if (c.startsAnother) {
        // rfind from position 0 can match only at the start, which makes this a prefix test that
        // accepts whichever track is drawn.
        EXPECT_EQ(audio.record().front().rfind("music bgmusic", 0), 0u);
    }
}

// The last two moments lie on either side of the track's end at 2 s: at 1.9 s it must be left
// alone, and at 2.1 s another must start.
INSTANTIATE_TEST_SUITE_P(Tracks, MusicCheckTest,
                         ::testing::Values(TrackCase{"JustStarted", 0, false},
                                           TrackCase{"HalfWay", 1, false},
                                           TrackCase{"NearlyOver", 1.9f, false},
                                           TrackCase{"Over", 2.1f, true}),
                         CaseName());

}  // namespace
