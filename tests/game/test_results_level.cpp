// The level result of classic and expert mode: stars from the seconds left, what it stores and
// in which order, the star sequence and its timing, the new-best celebration, buttons and back.
#include <sqlite3.h>

#include "ClassicOrMMModeResultScene.h"
#include "Helper.h"
#include "results_fixture.h"

namespace {

// Star i belongs at place i, the grey one and the yellow one alike: the tests hold both tints
// against this table, so an earned star has to land exactly on its empty place.
constexpr engine::Vec2 kStarPlaces[3] = {{180, 340}, {400, 340}, {620, 340}};

class LevelResultTest : public ResultsTest {
  protected:
    // The manager keeps seconds used, not seconds left, out of 180: 41 left is stored as a
    // duration of 139. World, level and duration are set before scene() is called, so they are in
    // place however early the scene reads them.
    ClassicOrMMModeResultScene* runResult(GameModes mode, int secondsLeft, int level = 1,
                                          int world = 1) {
        GameManager* gm = managerFor(mode);
        gm->setworld(world);
        gm->setlevel(level);
        gm->setduration(180 - secondsLeft);
        return run<ClassicOrMMModeResultScene>(ClassicOrMMModeResultScene::scene());
    }

    /// The stars of one tint among the layer's children, left to right.
    static std::vector<engine::Node*> stars(engine::Node* layer, engine::Color3B tint) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : layer->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // Empty and earned stars share one picture, so the tint alone tells them apart. The
            // order is that of the children, which the callers compare place by place.
            if (sprite && sprite->imageName() == "starbig.png" && sprite->color() == tint)
                found.push_back(sprite);
        }
        return found;
    }

    std::vector<bool> buttons() {
        return enabled({"home.png", "level.png", "refresh.png", "next.png"});
    }

    /// The keys of the store in the order they were first written.
    std::vector<std::string> keysInWriteOrder() const {
        // A second, read-only connection looks at the file itself, so it sees what has been
        // committed and nothing of a transaction still open.
        std::vector<std::string> keys;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* select = nullptr;
            // SQLite normally gives a new row a higher rowid than those already there, and
            // updating a row leaves its rowid alone, which makes this the order of first writes.
            sqlite3_prepare_v2(db, "SELECT key FROM settings ORDER BY rowid", -1, &select, nullptr);
            // If the statement can't be prepared, select stays null, the loop is skipped and the
            // empty list fails the caller's comparison.
            while (select && sqlite3_step(select) == SQLITE_ROW) {
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        return keys;
    }
};

struct StarCase {
    const char* name;
    int secondsLeft;
    int stars;
};

class LevelStarsTest : public LevelResultTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(LevelStarsTest, EarnsStarsShowsThemOneByOneAndThenEnablesTheButtons) {
    const StarCase c = GetParam();
    EXPECT_EQ(ClassicOrMMModeResultScene::starsForScore(c.secondsLeft), c.stars);
    ClassicOrMMModeResultScene* layer = runResult(GameModeClassic, c.secondsLeft);
    // For no stars the key isn't written at all, so the expected 0 is what a missing key reads as.
    EXPECT_EQ(storedInt("star_classic11"), c.stars);
    EXPECT_EQ(stars(layer, engine::colors::kGrey).size(), 3u);

    // Frame by frame: when each star appears and when the buttons start to work.
    std::vector<int> starFrames;
    int readyFrame = 0;
    // The slowest case, three stars, is ready near frame 150, so 200 frames leave room. If the
    // buttons never work, readyFrame stays 0 and fails the check below instead of looping for
    // ever.
    for (int frame = 1; frame <= 200 && readyFrame == 0; ++frame) {
        harness().frame();
        // At most one entry goes in per frame. Two stars appearing together in frame 60 would be
        // noted as 60 and 61, and the second would miss its expected 90.
        if (stars(layer, engine::colors::kYellow).size() > starFrames.size())
            starFrames.push_back(frame);
        const std::vector<bool> flags = buttons();
        if (flags == std::vector<bool>(4, true)) {
            readyFrame = frame;
        } else {
            EXPECT_EQ(flags, std::vector<bool>(4, false)) << frame;
        }
    }
    ASSERT_EQ(starFrames.size(), std::size_t(c.stars));
    // A step is 30 frames. Star 0 is due at frame 60, star 1 at 90 and star 2 at 120, and the
    // buttons one step after the last star: frame 150 for three stars, frame 60 for none.
    for (int i = 0; i < c.stars; ++i) EXPECT_NEAR(starFrames[std::size_t(i)], 30 * (i + 2), 1);
    EXPECT_NEAR(readyFrame, 30 * (c.stars + 2), 1) << "0.5 s a step";

    harness().advance(kFlyIn);  // the last star flies in too
    const std::vector<engine::Node*> full = stars(layer, engine::colors::kYellow);
    ASSERT_EQ(full.size(), std::size_t(c.stars));
    for (int i = 0; i < c.stars; ++i) {
        EXPECT_EQ(full[std::size_t(i)]->position(), kStarPlaces[i]);
        EXPECT_EQ(full[std::size_t(i)]->zOrder(), 20 + i);
    }
    EXPECT_EQ(effectCount("turnpage.mp3"), c.stars);
}

// Both sides of each limit: a star needs more than 40, 80 or 120 seconds, so 80 still earns one
// and 81 earns two.
INSTANTIATE_TEST_SUITE_P(SecondsLeft, LevelStarsTest,
                         ::testing::Values(StarCase{"s40", 40, 0}, StarCase{"s41", 41, 1},
                                           StarCase{"s80", 80, 1}, StarCase{"s81", 81, 2},
                                           StarCase{"s120", 120, 2}, StarCase{"s121", 121, 3},
                                           StarCase{"s180", 180, 3}),
                         CaseName());

struct WritesCase {
    const char* name;
    GameModes mode;
    const char* played;
    const char* unlocked;
    const char* score;
    const char* star;
    const char* otherPlayed;  // the other mode's flag stays unwritten
};

class LevelWritesTest : public LevelResultTest, public ::testing::WithParamInterface<WritesCase> {};

TEST_P(LevelWritesTest, StoresPlayedUnlockedScoreAndStarsInThisOrderBeforeAnythingIsShown) {
    const WritesCase c = GetParam();
    // The list of keys is compared whole further down, so one left from earlier would break it.
    emptyStore();
    // Level 3 of world 12, level first. The numbers are joined without a separator, so its keys
    // end in 123 and the unlocked next level's in 124. With 100 seconds left, over 80 but not over
    // 120, two stars are due.
    runResult(c.mode, 100, 3, 12);
    EXPECT_TRUE(storedBool(std::string(c.played) + "123"));
    EXPECT_TRUE(storedBool(std::string(c.unlocked) + "124"));
    EXPECT_EQ(storedInt(std::string(c.score) + "123"), 100);
    EXPECT_EQ(storedInt(std::string(c.star) + "123"), 2);
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey(std::string(c.otherPlayed) + "123"));

    const std::vector<std::string> order = {
        std::string(c.played) + "123", std::string(c.unlocked) + "124",
        std::string(c.score) + "123", std::string(c.star) + "123"};
    EXPECT_EQ(keysInWriteOrder(), order);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LevelWritesTest,
    ::testing::Values(WritesCase{"classic", GameModeClassic, "played_classic_w_l",
                                 "unlocked_classic", "score_classic", "star_classic", "played_mm"},
                      WritesCase{"expert", GameModeMM, "played_mm", "unlocked_mm", "score_mm",
                                 "star_mm", "played_classic_w_l"}),
    CaseName());

TEST_F(LevelResultTest, ZeroStarsStillMarkThePlayedLevelAndOpenTheNext) {
    // Ten seconds earn no star. Playing and unlocking don't depend on stars, and the star key
    // stays missing instead of holding 0.
    runResult(GameModeClassic, 10);
    EXPECT_TRUE(storedBool("played_classic_w_l11"));
    EXPECT_TRUE(storedBool("unlocked_classic12"));
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("star_classic11"));
}

TEST_F(LevelResultTest, LevelEightUnlocksNothingAndNextLeadsToTheLevelSelection) {
    // Neither a level 9 of world 1 (19) nor level 1 of world 2 (21) may be unlocked after level 8.
    runResult(GameModeClassic, 150, 8);
    EXPECT_TRUE(storedBool("played_classic_w_l18"));
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("unlocked_classic19"));
    EXPECT_FALSE(engine::SettingsStore::instance().hasKey("unlocked_classic21"));
    // 150 seconds give three stars, so the buttons work from 2.5 s; an earlier tap would meet a
    // disabled button.
    harness().advance(2.6f);
    harness().tap({550, 140});
    EXPECT_EQ(effectCount("click.mp3"), 1);
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");
    EXPECT_EQ(manager()->getlevel(), 8);
}

TEST_F(LevelResultTest, NextBelowLevelEightStartsTheNextLevel) {
    runResult(GameModeClassic, 150, 1);
    harness().advance(2.6f);
    harness().tap({550, 140});
    harness().advance(0.2f);
    EXPECT_EQ(manager()->getlevel(), 2);
    EXPECT_EQ(manager()->getduration(), 0);
    EXPECT_EQ(runningClass(), "GameScene");
}

struct BestCase {
    const char* name;
    int storedScore;  // 0: never stored
    int secondsLeft;
    bool newBest;
};

class LevelBestTest : public LevelResultTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(LevelBestTest, CelebratesOnlyAStrictlyGreaterScore) {
    const BestCase c = GetParam();
    // Zero leaves the key missing, which is a different start from a stored 0 and is what the
    // hasKey check below relies on.
    if (c.storedScore) Helper::setBestScoreForClassicModeWithWorldLevelStar(1, 1, c.storedScore);
    ClassicOrMMModeResultScene* layer = runResult(GameModeClassic, c.secondsLeft);
    EXPECT_EQ(storedInt("score_classic11"), std::max(c.storedScore, c.secondsLeft));
    // A first result of 0 isn't written, as it doesn't exceed the 0 a missing score counts as.
    EXPECT_EQ(engine::SettingsStore::instance().hasKey("score_classic11"),
              c.storedScore != 0 || c.secondsLeft > 0);

    const int stars = ClassicOrMMModeResultScene::starsForScore(c.secondsLeft);
    // The celebration comes with the step that enables the buttons: 101 seconds give two stars, so
    // (2 + 2) half seconds and a little slack, 2.05 s in all.
    harness().advance(0.5f * float(stars + 2) + 0.05f);
    engine::Label* banner = labelWithText(layer, "new best!");
    EXPECT_EQ(banner != nullptr, c.newBest);
    EXPECT_EQ(effectCount("best.mp3"), c.newBest ? 1 : 0);
    EXPECT_EQ(harness().findByClass("ParticleSystem", layer) != nullptr, c.newBest);
    if (!banner) return;
    EXPECT_EQ(banner->color(), engine::colors::kRed);
    EXPECT_EQ(banner->rotation(), -25);
    EXPECT_EQ(banner->position(), engine::Vec2(400, 350));
    EXPECT_EQ(banner->opacity(), 100);
    EXPECT_EQ(banner->zOrder(), 30);
    EXPECT_EQ(banner->fontSize(), 100);
}

INSTANTIATE_TEST_SUITE_P(Scores, LevelBestTest,
                         ::testing::Values(BestCase{"firstZero", 0, 0, false},
                                           BestCase{"firstPositive", 0, 130, true},
                                           BestCase{"equal", 100, 100, false},
                                           BestCase{"greater", 100, 101, true},
                                           BestCase{"lower", 150, 100, false}),
                         CaseName());

TEST_F(LevelResultTest, WorseReplayShowsItsOwnStarsAndKeepsTheStoredOnes) {
    Helper::setStarForClassicModeWithWorldLevelStar(1, 1, 3);
    Helper::setBestScoreForClassicModeWithWorldLevelStar(1, 1, 150);
    ClassicOrMMModeResultScene* layer = runResult(GameModeClassic, 90);
    // 90 seconds earn two stars, whose sequence ends at 2 s, the moment a celebration would have
    // started.
    harness().advance(2.1f);
    EXPECT_EQ(stars(layer, engine::colors::kYellow).size(), 2u);
    EXPECT_EQ(labelWithText(layer, "new best!"), nullptr);
    EXPECT_EQ(storedInt("star_classic11"), 3);
    EXPECT_EQ(storedInt("score_classic11"), 150);
}

TEST_F(LevelResultTest, BackKeyLeavesAtOnceWithTheResultStoredAndNoStepRunsAfter) {
    runResult(GameModeMM, 130);
    EXPECT_EQ(hostCallCount("jsa"), 1);  // the banner, once the entrance is over
    // The first star is due after 1 s, so the buttons are still disabled here; the back key
    // doesn't wait for them.
    harness().backKey();
    EXPECT_EQ(effectCount("click.mp3"), 1);
    // Three seconds outlast the 2.5 s the three-star sequence would take, so the zero counts below
    // show that it stopped with the scene.
    harness().advance(3);
    EXPECT_EQ(runningClass(), "MainScene");
    EXPECT_EQ(hostCallCount("jha"), 1);
    EXPECT_EQ(effectCount("turnpage.mp3"), 0);
    EXPECT_EQ(effectCount("best.mp3"), 0);
    // Committed, not only in the open transaction.
    EXPECT_EQ(committedInt("played_mm11"), 1);
    EXPECT_EQ(committedInt("unlocked_mm12"), 1);
    EXPECT_EQ(committedInt("score_mm11"), 130);
    EXPECT_EQ(committedInt("star_mm11"), 3);
}

TEST_F(LevelResultTest, LaysOutTitleStarsAndButtons) {
    ClassicOrMMModeResultScene* layer = runResult(GameModeClassic, 60, 7, 3);
    engine::Label* title = labelWithText(layer, "3-7");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->anchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(title->position(), engine::Vec2(0, 0));
    EXPECT_EQ(title->zOrder(), 1000);
    const std::vector<engine::Node*> empty = stars(layer, engine::colors::kGrey);
    ASSERT_EQ(empty.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(empty[std::size_t(i)]->position(), kStarPlaces[i]);

    harness().advance(kFlyIn);
    const engine::Vec2 places[] = {{250, 140}, {350, 140}, {450, 140}, {550, 140}};
    int i = 0;
    for (const char* picture : {"home.png", "level.png", "refresh.png", "next.png"}) {
        engine::MenuItemSprite* item = button(picture);
        ASSERT_NE(item, nullptr) << picture;
        EXPECT_EQ(centreOf(item), places[i++]) << picture;
        EXPECT_EQ(item->disabledImage()->color(), engine::colors::kGrey) << picture;
    }
    // kFlyIn and this wait together have to pass those 1.5 s, or the tap would hit a disabled
    // button.
    harness().advance(0.2f);  // one star: the buttons work after 1.5 s
    harness().tap({350, 140});
    harness().advance(0.5f);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");
}

TEST_F(LevelResultTest, RestartPlaysTheSameLevelAfresh) {
    runResult(GameModeClassic, 60, 5);
    harness().advance(1.6f);
    harness().tap({450, 140});
    harness().advance(0.2f);
    EXPECT_EQ(runningClass(), "GameScene");
    EXPECT_EQ(manager()->getlevel(), 5);
    EXPECT_EQ(manager()->getImageAccordingToIndex(), 1);
}

}  // namespace
