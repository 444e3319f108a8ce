// The progress keys: composition, keep-the-maximum, the two-player sums, the endless gate,
// the one-time flags and the profile photo defaults.
#include <set>

#include "Helper.h"
#include "game_fixture.h"

namespace {

using ProgressStoreTest = GameTest;

// Exercises the progress functions of Helper and checks both their answers and the entries they
// leave in the one SettingsStore instance they share with these tests. A test seeds raw entries
// through store() or calls a Helper setter, then reads back through the Helper getter and through
// the literal key, so a renamed key fails even when setter and getter still agree. Where a value
// has to outlast a run, committedInt reads what has been committed and reopenStore stands for the
// next launch.
engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

TEST_F(ProgressStoreTest, KeysArePrefixPackageLevelWithoutSeparators) {
    EXPECT_EQ(Helper::keyWithPrefixWorldLevel("star_classic", 12, 3), "star_classic123");
    EXPECT_EQ(Helper::keyWithPrefixWorldLevel("played_classic_w_l", 1, 8), "played_classic_w_l18");
    // Package 11 with level 2 gives "x112", which package 1 with level 12 would give too. The keys
    // stay distinct because levels run from 1 to 8: the last digit is the level and whatever
    // precedes it is the package.
    EXPECT_EQ(Helper::keyWithPrefixWorldLevel("x", 11, 2), "x112");
    EXPECT_EQ(Helper::keyWithPrefixWorld("score_challenge", 15), "score_challenge15");
    std::set<std::string> keys;
    for (int world = 1; world <= 15; ++world) {
        for (int level = 1; level <= 8; ++level) {
            keys.insert(Helper::keyWithPrefixWorldLevel("star_mm", world, level));
        }
    }
    // The set drops duplicates, so 15 packages x 8 levels = 120 entries proves that no two pairs
    // share a key.
    EXPECT_EQ(keys.size(), 120u);

    EXPECT_TRUE(Helper::setStarForClassicModeWithWorldLevelStar(11, 2, 3));
    EXPECT_EQ(store().getInt("star_classic112"), 3);
    EXPECT_EQ(Helper::getStarForClassicModeWithWorldLevel(11, 2), 3);
    // A level without an entry reads as 0 stars.
    EXPECT_EQ(Helper::getStarForClassicModeWithWorldLevel(1, 1), 0);
}

// Runs each case against five setter and getter pairs, so all of them must keep the same rule: a
// value is stored, and true answered, when it is greater than the present one, with a missing
// entry counting as 0.
TEST_F(ProgressStoreTest, StarsAndBestScoresKeepTheMaximum) {
    struct Accessors {
        const char* key;  // package 2, level 5 (or package 2 alone)
        bool (*set)(int value);
        int (*get)();
    };
    // The lambdas capture nothing and therefore convert to the plain function pointers of
    // Accessors. Each fixes package 2 and level 5, so the literal key beside it must name the same
    // pair.
    const Accessors accessors[] = {
        {"star_classic25",
         [](int v) { return Helper::setStarForClassicModeWithWorldLevelStar(2, 5, v); },
         [] { return Helper::getStarForClassicModeWithWorldLevel(2, 5); }},
        {"star_mm25", [](int v) { return Helper::setStarForMMModeWithWorldLevelStar(2, 5, v); },
         [] { return Helper::getStarForMMModeWithWorldLevel(2, 5); }},
        {"score_classic25",
         [](int v) { return Helper::setBestScoreForClassicModeWithWorldLevelStar(2, 5, v); },
         [] { return Helper::getBestScoreForClassicModeWithWorldLevel(2, 5); }},
        {"score_mm25",
         [](int v) { return Helper::setBestScoreForMMModeWithWorldLevelStar(2, 5, v); },
         [] { return Helper::getBestScoreForMMModeWithWorldLevel(2, 5); }},
        {"score_challenge2",
         [](int v) { return Helper::setBestScoreForChallengeModeWithWorldStar(2, v); },
         [] { return Helper::getBestScoreForChallengeModeWithWorld(2); }},
    };
    struct Case {
        int stored;  // -1: never written
        int value;
        bool answer;
        int after;
    };
    // An equal value is no improvement: 3 over 3 answers false. With nothing stored, 1 beats the
    // implied 0 and is written, while -5 does not, so the getter still gives 0.
    const Case cases[] = {
        {3, 2, false, 3}, {3, 3, false, 3}, {-1, 1, true, 1}, {-1, -5, false, 0}, {1, 4, true, 4}};
    for (const Accessors& a : accessors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(a.key) + " " + std::to_string(c.stored) + " <- " +
                         std::to_string(c.value));
            // The cases of one accessor share a key, so without this a maximum left by the case
            // before would decide the next one.
            emptyStore();
            // Seeding goes past the Helper setter, so the starting value does not depend on the
            // rule under test.
            if (c.stored >= 0) store().setInt(a.key, c.stored);
            EXPECT_EQ(a.set(c.value), c.answer);
            EXPECT_EQ(a.get(), c.after);
            // A refused value must not create the entry either: after -5 on an empty store the key
            // is still absent, which the getter's 0 alone could not show.
            EXPECT_EQ(store().hasKey(a.key), c.stored >= 0 || c.answer);
        }
    }
}

TEST_F(ProgressStoreTest, VersusResultsOverwriteAndSumUp) {
    EXPECT_TRUE(Helper::setBestScoreForVSModeWithWorldLevelLScoreRScore(3, 4, 20, 11));
    // Unlike the single-player scores, a lower result replaces the higher one and is still
    // answered with true.
    EXPECT_TRUE(Helper::setBestScoreForVSModeWithWorldLevelLScoreRScore(3, 4, 2, -3));
    EXPECT_EQ(Helper::getLeftPlayerScoreWithWorldLevel(3, 4), 2);
    EXPECT_EQ(Helper::getRightPlayerScoreWithWorldLevel(3, 4), -3);
    Helper::setBestScoreForVSModeWithWorldLevelLScoreRScore(3, 8, 5, 6);
    Helper::setBestScoreForVSModeWithWorldLevelLScoreRScore(15, 1, 100, 200);
    // Package 3 holds 2 : -3 from level 4 and 5 : 6 from level 8, so the sums are 2 + 5 = 7 and -3
    // + 6 = 3. The overwritten 20 : 11 must not count, and the negative score must.
    EXPECT_EQ(Helper::getLeftPlayerScoreWithWorld(3), 7);
    EXPECT_EQ(Helper::getRightPlayerScoreWithWorld(3), 3);
    // The totals over all packages add package 15: 7 + 100 = 107 and 3 + 200 = 203.
    EXPECT_EQ(Helper::getLeftPlayerScore(), 107);
    EXPECT_EQ(Helper::getRightPlayerScore(), 203);
    EXPECT_EQ(store().getInt("score_vs_left34"), 2);
    EXPECT_EQ(store().getInt("score_vs_right151"), 200);
}

TEST_F(ProgressStoreTest, EndlessOpensOnlyWithLevelEightOfEveryPackageInClassic) {
    // Package 15 is left out on purpose, so a single missing flag is what keeps the mode closed.
    for (int world = 1; world <= 14; ++world) {
        store().setBool(Helper::keyWithPrefixWorldLevel("played_classic_w_l", world, 8), true);
    }
    EXPECT_FALSE(Helper::isEndlessModeUnlocked());
    // Three near misses: package 15 level 8 in another mode, package 15 level 7, and level 8 of
    // package 16. None of them stands in for the missing flag.
    store().setBool("played_mm158", true);
    store().setBool("played_classic_w_l157", true);
    store().setBool("played_classic_w_l168", true);  // the player's own package opens nothing
    EXPECT_FALSE(Helper::isEndlessModeUnlocked());

    GameManager::setGameMode(GameModeEndless);
    EXPECT_FALSE(Helper::isGameUnlockedWithWorld(3));
    // The gate belongs to endless mode: package 3 is open in the other four modes while endless is
    // still closed.
    for (GameModes mode : {GameModeClassic, GameModeMM, GameModeChallenge, GameModeVS}) {
        GameManager::setGameMode(mode);
        EXPECT_TRUE(Helper::isGameUnlockedWithWorld(3));
    }

    store().setBool("played_classic_w_l168", false);  // nor is it asked for
    store().setBool("played_classic_w_l158", true);
    EXPECT_TRUE(Helper::isEndlessModeUnlocked());
    GameManager::setGameMode(GameModeEndless);
    EXPECT_TRUE(Helper::isGameUnlockedWithWorld(3));
}

TEST_F(ProgressStoreTest, OneTimeFlagsAnswerFalseOnlyOnceAcrossRuns) {
    EXPECT_FALSE(Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnClassic());
    EXPECT_TRUE(Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnClassic());
    // The flag is written as a bool and read here as the integer 1. It must be committed by the
    // call itself, since reopenStore below expects to find it.
    EXPECT_EQ(committedInt("firsttimeclassicv1.0"), 1);
    reopenStore();
    EXPECT_TRUE(Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnClassic());
    // The classic flag is already used up here, so a false answer shows that this mode keeps a
    // flag of its own.
    EXPECT_FALSE(Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnMM());

    const std::pair<bool (*)(), const char*> wrappers[] = {
        {Helper::returnFalseAtFirstTimeRunningAndTrueLaterOn, "firsttimev1.0"},
        {Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnForMainScene, "firsttimemainscenev1.0"},
        {Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnVS, "firsttimevsv1.0"},
        {Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnForWorldSelectionScene,
         "firsttimeworldselectionscenev1.0"},
        {Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnForLevelSelectionScene,
         "firsttimelevelselectionscenev1.0"},
        {Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnChallenge, "firsttimechallengev1.0"},
        {Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnEndless, "firsttimeendlessv1.0"},
        {Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnMusic, "musicv1.0"},
    };
    for (const auto& [wrapper, key] : wrappers) {
        SCOPED_TRACE(key);
        // No wrapper run earlier in the loop may have created this key, which would happen if two
        // wrappers shared one.
        EXPECT_FALSE(store().hasKey(key));
        EXPECT_FALSE(wrapper());
        // The first call answers false but stores true, and that entry is what turns the second
        // answer.
        EXPECT_TRUE(store().getBool(key));
        EXPECT_TRUE(wrapper());
    }
}

TEST_F(ProgressStoreTest, ProfilePhotosDefaultToTwoAndEighteenAndStoreThem) {
    EXPECT_EQ(Helper::getP1PhotoIndex(), 2);
    EXPECT_EQ(Helper::getP2PhotoIndex(), 18);
    // Only the getters have run so far, so reading a photo that was never chosen also writes its
    // default.
    EXPECT_EQ(store().getInt("leftphoto"), 2);
    EXPECT_EQ(store().getInt("rightphoto"), 18);
    Helper::setP1PhotoIndex(7);
    Helper::setP2PhotoIndex(30);
    // The setters commit on their own; the test asks for no flush before reading the committed
    // values.
    EXPECT_EQ(committedInt("leftphoto"), 7);
    EXPECT_EQ(committedInt("rightphoto"), 30);
    reopenStore();
    EXPECT_EQ(Helper::getP1PhotoIndex(), 7);
    EXPECT_EQ(Helper::getP2PhotoIndex(), 30);
}

}  // namespace
