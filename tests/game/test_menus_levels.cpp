// The level grid and its tiles: locks, dimming and stars by the stored flags, tile places,
// taps on locked and open tiles, the headers, back and the last-level message.
#include <string>

#include "Frame.h"
#include "Helper.h"
#include "LevelSelectionScene.h"
#include "selection_fixture.h"

namespace {

// Opens the level grid for a mode and package and reaches its tiles by level number. Flags and
// stored scores have to be set before runLevels, because the tiles take their look from them when
// the screen is built.
class LevelsTest : public SelectionTest {
  protected:
    LevelSelectionScene* runLevels(GameModes mode, int world = 1) {
        // The package must be chosen before the scene is made, as the grid is built for the
        // manager's current one.
        managerFor(mode)->setworld(world);
        LevelSelectionScene* screen = run<LevelSelectionScene>(LevelSelectionScene::scene());
        harness().advance(0.3f);
        return screen;
    }
    // Levels count from 1 to 8. The result is null when the running scene does not hold a level
    // grid as its first child, for example after a tap has led elsewhere.
    Frame* tile(int level) {
        auto* screen =
            dynamic_cast<LevelSelectionScene*>(harness().runningScene()->children().front());
        return screen ? screen->frame(level) : nullptr;
    }
    /// The tints of the tile's stars, left to right.
    static std::vector<engine::Color3B> starTints(Frame* frame) {
        std::vector<engine::Color3B> tints;
        for (engine::Node* child : frame->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // The cast gives null for labels and bars, and the image name keeps the lock and other
            // sprites out.
            if (sprite && sprite->imageName() == "star.png") tints.push_back(sprite->color());
        }
        return tints;
    }
    static engine::Vec2 middleOf(Frame* frame) { return centreOf(frame); }
};

// Package 4 is used because it differs from the default of 1, so the tiles must have taken their
// number from the manager. Level 1 is open although no flag was stored for it.
TEST_F(LevelsTest, FreshPackageDimsEveryTileAndLocksAllButTheFirst) {
    runLevels(GameModeClassic, 4);
    for (int level = 1; level <= 8; ++level) {
        Frame* frame = tile(level);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->world(), 4);
        EXPECT_EQ(frame->level(), level);
        EXPECT_FALSE(frame->played());
        EXPECT_EQ(frame->unlocked(), level == 1) << level;
        EXPECT_EQ(frame->opacity(), 80);
        EXPECT_EQ(frame->color(), engine::colors::kGrey);
        // The lock follows the unlocked state here, since nothing has been played: seven tiles
        // have one and the first has none.
        EXPECT_EQ(frame->lockSprite() != nullptr, level != 1) << level;
        EXPECT_TRUE(starTints(frame).empty());
        EXPECT_NE(findLabel(std::to_string(level), frame), nullptr);
    }
    ASSERT_NE(tile(2)->lockSprite(), nullptr);
    // The place is relative to the tile, which the parent check on the next line confirms.
    EXPECT_EQ(tile(2)->lockSprite()->position(), (engine::Vec2{120, 30}));
    EXPECT_EQ(tile(2)->lockSprite()->parent(), tile(2));
}

struct StarCase {
    const char* name;
    int stars;
    int yellow;
};

class StarTilesTest : public LevelsTest, public ::testing::WithParamInterface<StarCase> {};

// Classic and expert keep their progress under different keys but must draw it alike. Star keys
// join package and level without a separator, so package 2, level 3 ends in 23.
TEST_P(StarTilesTest, PlayedTileShowsItsStarsInTheGridColour) {
    for (GameModes mode : {GameModeClassic, GameModeMM}) {
        const bool classic = mode == GameModeClassic;
        setFlag(classic ? "played_classic_w_l" : "played_mm", 2, 3);
        setFlag(classic ? "unlocked_classic" : "unlocked_mm", 2, 3);
        setInt(classic ? "star_classic23" : "star_mm23", GetParam().stars);
        runLevels(mode, 2);
        Frame* frame = tile(3);
        EXPECT_TRUE(frame->played());
        EXPECT_EQ(frame->stars(), GetParam().stars);
        EXPECT_EQ(frame->opacity(), 255);
        EXPECT_EQ(frame->color(), GameManager::sharedManager()->getcolorForFrame());
        EXPECT_EQ(frame->lockSprite(), nullptr);
        // A played tile has three stars whatever the result, and the earned ones are yellow from
        // the left. Two stars give yellow, yellow, grey.
        std::vector<engine::Color3B> expected(3, engine::colors::kGrey);
        for (int i = 0; i < GetParam().yellow; ++i)
            expected[std::size_t(i)] = engine::colors::kYellow;
        EXPECT_EQ(starTints(frame), expected) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Stars, StarTilesTest,
                         ::testing::Values(StarCase{"None", 0, 0}, StarCase{"One", 1, 1},
                                           StarCase{"Two", 2, 2}, StarCase{"Three", 3, 3}),
                         CaseName());

TEST_F(LevelsTest, PlayedButLockedLevelStillLooksPlayed) {
    // Played decides the look, unlocked the lock and the tap.
    setFlag("played_classic_w_l", 1, 5);
    runLevels(GameModeClassic);
    EXPECT_EQ(tile(5)->opacity(), 255);
    EXPECT_EQ(tile(5)->lockSprite(), nullptr);
    // No star count was stored for this level, yet the three stars are there because it counts as
    // played.
    EXPECT_EQ(starTints(tile(5)).size(), 3u);
    EXPECT_FALSE(tile(5)->unlocked());
}

TEST_F(LevelsTest, TilesFormTwoRowsOfFour) {
    runLevels(GameModeClassic);
    // Bottom left corners, with y growing upwards: the first row is the upper one and level 5 lies
    // right below level 1. Columns and rows are both 190 apart.
    const engine::Vec2 places[8] = {{40, 230}, {230, 230}, {420, 230}, {610, 230},
                                    {40, 40},  {230, 40},  {420, 40},  {610, 40}};
    for (int level = 1; level <= 8; ++level) {
        EXPECT_EQ(tile(level)->worldBoundingBox(), (engine::Rect{places[level - 1], kTileSize}))
            << level;
    }
    // The frame's bars lie 2 points outside the tile.
    std::vector<engine::Rect> bars;
    for (engine::Node* child : tile(1)->children()) {
        // The bars are the tile's plain colour layers, so the class name separates them from its
        // label and sprites.
        if (std::string(child->className()) != "LayerColor") continue;
        bars.push_back(child->boundingBox());
        EXPECT_EQ(child->opacity(), 150);
    }
    const float w = kTileSize.width, h = kTileSize.height;
    // The order is top, bottom, left, right, and it must match the order in which the tile adds
    // them. The bars run from -2 to 2 points past the far side, so they overlap at the corners and
    // leave no gap there.
    EXPECT_EQ(bars,
              (std::vector<engine::Rect>{
                  {-2, h, w + 4, 2}, {-2, -2, w + 4, 2}, {-2, -2, 2, h + 4}, {w, -2, 2, h + 4}}));
}

// Both levels are marked as played because an unplayed tile is grey and would not show the grid's
// colour. The first colour is copied, as the second visit replaces the tiles.
TEST_F(LevelsTest, GridColourIsNewOnEveryVisitAndSharedByItsTiles) {
    setFlag("played_classic_w_l", 1, 1);
    setFlag("played_classic_w_l", 1, 2);
    runLevels(GameModeClassic);
    const engine::Color3B first = tile(1)->color();
    EXPECT_EQ(tile(2)->color(), first);
    runLevels(GameModeClassic);
    EXPECT_EQ(tile(1)->color(), tile(2)->color());
    EXPECT_NE(tile(1)->color(), first);
}

TEST_F(LevelsTest, LockedTileOnlyWarnsAndOpenTileStartsTheLevel) {
    setFlag("unlocked_classic", 1, 2);
    runLevels(GameModeClassic);
    GameManager* gm = GameManager::sharedManager();
    // No tile has level 0, so a value that is still 0 after the tap proves that the locked tile
    // stored nothing.
    gm->setlevel(0);
    clearEffects();
    harness().tap(middleOf(tile(3)));
    EXPECT_EQ(effectCount("warn.mp3"), 1);
    EXPECT_EQ(effectCount("click.mp3"), 0);
    EXPECT_EQ(gm->getlevel(), 0);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");

    // A leftover value that a fresh start has to wipe; without it the later check for 0 could pass
    // by chance.
    gm->setduration(42);
    clearEffects();
    // Pressing is enough to start an open level. Level 2 has been unlocked but not played, so a
    // dimmed tile can still be open.
    harness().touchDown(0, middleOf(tile(2)));
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(effectCount("warn.mp3"), 0);
    EXPECT_EQ(gm->getlevel(), 2);
    EXPECT_EQ(gm->getworld(), 1);
    EXPECT_EQ(gm->getduration(), 0);  // set up afresh
    // At once, without a transition.
    EXPECT_EQ(harness().runningScene()->className(), std::string("Scene"));
    EXPECT_EQ(runningClass(), "LoadingScene");
}

// The first point is left of level 2, which begins at x 230, and the second is below the upper
// row, which begins at y 230. The sound record must stay empty, so neither a click nor a warning
// is allowed.
TEST_F(LevelsTest, TapBesideEveryTileIsIgnored) {
    runLevels(GameModeClassic);
    clearEffects();
    harness().tap({200, 300});  // between levels 1 and 2
    harness().tap({100, 210});  // between the rows
    EXPECT_TRUE(engine::Audio::instance().record().empty());
    EXPECT_EQ(runningClass(), "LevelSelectionScene");
}

// Level 1 is open and level 2 locked, yet under the flag both do the same: they click, and neither
// starts a level nor warns. This keeps the grid quiet behind an open message.
TEST_F(LevelsTest, WithTheAlertFlagSetEveryTileOnlyClicks) {
    runLevels(GameModeClassic);
    GameManager::sharedManager()->setisUnderAlert(true);
    clearEffects();
    harness().tap(middleOf(tile(1)));
    harness().tap(middleOf(tile(2)));
    EXPECT_EQ(effectCount("click.mp3"), 2);
    EXPECT_EQ(effectCount("warn.mp3"), 0);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");
}

struct HeaderCase {
    const char* name;
    GameModes mode;
    // The expected text is also how the label is found, so a wrong sum shows up as a label that is
    // not there.
    const char* header;
    bool star;
};

class HeaderTest : public LevelsTest, public ::testing::WithParamInterface<HeaderCase> {};

// Package 7 has two classic results, 3 + 1 = 4, out of eight levels with three stars each, which
// is 24. Versus adds up each side: 4 + 3 = 7 on the left, and 9 on the right, where the level 8
// score was not stored and counts as 0.
TEST_P(HeaderTest, HeaderSumsThePackageAndTheTitleNamesIt) {
    setInt("star_classic71", 3);
    setInt("star_classic78", 1);
    setInt("star_classic81", 3);  // another package
    setInt("star_mm75", 2);
    setInt("score_vs_left71", 4);
    setInt("score_vs_right71", 9);
    setInt("score_vs_left78", 3);
    setInt("score_vs_left11", 50);  // another package
    runLevels(GetParam().mode, 7);
    // Gives the header and the title time to reach their final places, which are compared below.
    harness().advance(1.3f);
    engine::Label* header = findLabel(GetParam().header);
    ASSERT_NE(header, nullptr);
    // The star modes put a star at x 160 and move the text to 230 to make room. Versus has no
    // star, so its text starts at 160 itself.
    EXPECT_EQ(header->position(), (engine::Vec2{GetParam().star ? 230.0f : 160.0f, 430}));
    EXPECT_EQ(header->anchorPoint(), (engine::Vec2{0, 0.5f}));
    bool star = false;
    // Looks at the screen's direct children alone, so stars inside the tiles cannot be mistaken
    // for the one in the header.
    for (engine::Node* child : harness().runningScene()->children().front()->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->imageName() == "star.png") {
            star = true;
            EXPECT_EQ(sprite->position(), (engine::Vec2{160, 430}));
        }
    }
    EXPECT_EQ(star, GetParam().star);
    engine::Label* title = findLabel("no.7");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->position(), (engine::Vec2{800, 500}));
    EXPECT_EQ(title->anchorPoint(), (engine::Vec2{1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Modes, HeaderTest,
                         ::testing::Values(HeaderCase{"Classic", GameModeClassic, "4/24", true},
                                           HeaderCase{"Expert", GameModeMM, "2/24", true},
                                           HeaderCase{"Versus", GameModeVS, "7 : 9", false}),
                         CaseName());

TEST_F(LevelsTest, VersusTileShowsTheLastMatchInsteadOfStars) {
    setFlag("played_vs", 1, 1);
    setInt("score_vs_left11", 12);
    setInt("score_vs_right11", 5);
    setInt("star_classic11", 3);  // not this mode's
    runLevels(GameModeVS);
    Frame* frame = tile(1);
    EXPECT_TRUE(frame->played());
    EXPECT_TRUE(starTints(frame).empty());
    // The search is limited to the tile, because with a single match stored the header sums to the
    // same "12 : 5".
    engine::Label* score = findLabel("12 : 5", frame);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->position(), (engine::Vec2{75, 0}));
    EXPECT_EQ(score->fontSize(), 50);
    // An unplayed versus tile is locked and dimmed just as in the star modes.
    EXPECT_EQ(tile(2)->lockSprite() != nullptr, true);
    EXPECT_EQ(tile(2)->opacity(), 80);
}

// Covers the button on the screen and the device's back key, which must lead to the same place
// from different modes.
TEST_F(LevelsTest, BackReturnsToThePackages) {
    runLevels(GameModeClassic);
    clearEffects();
    harness().tap(centreOf(button("back.png")));
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(runningClass(), "WorldSelectionScene");

    runLevels(GameModeMM);
    harness().backKey();
    EXPECT_EQ(runningClass(), "WorldSelectionScene");
}

TEST_F(LevelsTest, LastLevelMessageIsShownOnceAndOffersTheOtherModes) {
    // Has to be set before the screen is opened, since it is on opening that the message is shown.
    GameManager::sharedManager()->setisLastLevelOfLastWorldForAlert(true);
    runLevels(GameModeMM, 15);
    EXPECT_EQ(alertTexts(),
              (std::vector<std::string>{
                  "don't delete me! update coming soon! how about trying other game modes?",
                  "cancel", "other modes"}));
    GameManager* gm = GameManager::sharedManager();
    EXPECT_TRUE(gm->getisUnderAlert());
    // Showing the message uses up its flag, and that is what makes it appear once. The other flag
    // stays set while the message is open and keeps the tiles from starting a level.
    EXPECT_FALSE(gm->getisLastLevelOfLastWorldForAlert());
    clearEffects();
    harness().tap(middleOf(tile(1)));  // only clicks while the message is open
    EXPECT_EQ(effectCount("click.mp3"), 1);
    EXPECT_EQ(runningClass(), "LevelSelectionScene");

    clearEffects();
    tapAlertButton(0);  // cancel: stay
    EXPECT_EQ(effectCount("click.mp3"), 1);
    // Both buttons must release the tiles again, whether the player stays or leaves. Here cancel
    // is checked, and further down the button to the other modes.
    EXPECT_FALSE(gm->getisUnderAlert());
    EXPECT_EQ(runningClass(), "LevelSelectionScene");

    runLevels(GameModeMM, 15);  // the next visit
    EXPECT_EQ(alertLayer(), nullptr);
    EXPECT_FALSE(gm->getisUnderAlert());

    // The flag is raised anew, as the first visit used it up. This time the message is opened in
    // classic mode, so it does not depend on the expert mode used above.
    gm->setisLastLevelOfLastWorldForAlert(true);
    runLevels(GameModeClassic, 15);
    tapAlertButton(1);  // other modes
    EXPECT_FALSE(gm->getisUnderAlert());
    EXPECT_EQ(runningClass(), "GameSelectionScene");
}

TEST_F(LevelsTest, LeavingClearsTheAlertFlagAndTheTilesTouchRegistration) {
    runLevels(GameModeClassic);
    const engine::TouchDelegate* first = tile(1);
    // Holds the tile beyond its screen, so that the raw delegate pointer still refers to a living
    // object when the dispatcher is asked after the change of scene.
    engine::RefPtr<Frame> keep = tile(1);
    EXPECT_TRUE(engine::Director::instance().touchDispatcher().hasDelegate(first));
    // Set by hand with no message open, so leaving the screen is what clears it and not a button
    // of the alert.
    GameManager::sharedManager()->setisUnderAlert(true);
    engine::Director::instance().replaceScene(engine::Scene::create());
    harness().frame();
    EXPECT_FALSE(GameManager::sharedManager()->getisUnderAlert());
    EXPECT_FALSE(engine::Director::instance().touchDispatcher().hasDelegate(first));
}

TEST_F(LevelsTest, TileWithoutItsPictureIsEmptyAndTakesNoTouch) {
    std::filesystem::remove(packagePath("licon.png"));
    // The picture may have been loaded before, so deleting the file is not enough: the cache must
    // be emptied too, and both before the grid is built.
    engine::TextureCache::instance().removeAll();
    runLevels(GameModeClassic);
    ASSERT_NE(tile(1), nullptr);
    EXPECT_EQ(tile(1)->contentSize(), (engine::Size{0, 0}));
    clearEffects();
    // Tile 1 has its corner at 40, 230, and 75 more each way is its usual middle. Level 1 is open,
    // so if the empty tile took the touch, the level would start.
    harness().tap({115, 305});  // where the picture would be
    EXPECT_EQ(runningClass(), "LevelSelectionScene");
}

}  // namespace
