// Difference spots: the choice of differences, placement from the data file, taps on either
// photo and the circles of a found difference.
#include <algorithm>
#include <filesystem>

#include "Helper.h"
#include "Mark.h"
#include "play_fixture.h"

namespace {

// How many of the five patches a mode turns into differences; the remaining ones are drawn to show
// on both photos or on neither.
struct ModeCount {
    GameModes mode;
    int differences;
};

class SpotChoiceTest : public PlayTest, public ::testing::WithParamInterface<ModeCount> {};

TEST_P(SpotChoiceTest, PicksTheDifferencesAndShowsOtherPatchesOnBothPhotosOrNeither) {
    const ModeCount param = GetParam();
    int bothShown = 0;
    int noneShown = 0;
    for (long seed = 1; seed <= 30; ++seed) {
        srand48(seed);
        startPhoto(param.mode);
        GameScene* scene = screen();
        int differences = 0;
        for (int patch = 1; patch <= 5; ++patch) {
            // 0 is no difference, 1 a patch on the left photo only, 2 on the right photo only.
            const int status = scene->status(patch);
            // Patch p has tag 689 + 2p on the left and 690 + 2p on the right, so the five patches
            // use 691 to 700. The circles' tags start at 701 and do not clash.
            const engine::Node* left = scene->getChildByTag(689 + 2 * patch);
            const engine::Node* right = scene->getChildByTag(690 + 2 * patch);
            if (status == 0) {
                // spot() answers null even when the patch is visible on both photos, so the nodes
                // have to be looked up by tag here.
                EXPECT_EQ(scene->spot(patch), nullptr);
                EXPECT_EQ(left != nullptr, right != nullptr) << "patch " << patch;
                (left ? bothShown : noneShown)++;
            } else {
                ++differences;
                ASSERT_NE(scene->spot(patch), nullptr);
                // The difference must be on the photo its status names, and the other photo must
                // be bare at that place; a patch on both would be no difference.
                EXPECT_EQ(status == 1 ? left : right, scene->spot(patch));
                EXPECT_EQ(status == 1 ? right : left, nullptr);
            }
        }
        EXPECT_EQ(differences, param.differences) << "seed " << seed;
        // Drops this round's scene so the next seed starts from a fresh director.
        engine::Director::instance().reset();
    }
    // Two patches in each of 30 plays give 60 draws at even odds, about 30 each way, so more than
    // 10 is a wide margin. With five differences nothing is left to draw.
    if (param.differences == 3) {
        EXPECT_GT(bothShown, 10);
        EXPECT_GT(noneShown, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SpotChoiceTest,
                         ::testing::Values(ModeCount{GameModeClassic, 3}, ModeCount{GameModeMM, 3},
                                           ModeCount{GameModeChallenge, 3},
                                           ModeCount{GameModeEndless, 3},
                                           ModeCount{GameModeVS, 5}));

class SpotTest : public PlayTest {};

TEST_F(SpotTest, PlacesPatchesFromTheDataFileOnTheirPhoto) {
    GameScene* scene = startPhoto(GameModeClassic);
    struct Case {
        int patch, status;
        bool mirror;
        engine::Vec2 position;
        int z, tag;
    };
    // The left photo's corner is at (20, 50) and the right one's at (410, 50), both 370 wide.
    // Patch 2 on the left lands at x 20 + 100 = 120 and y 50 + 370 - 100 - 30 = 290. The left
    // photo draws at 45 and the right at 15.
    const Case cases[] = {
        {1, 1, false, {20, 390}, 45, 691},   // x 0, y 0, 40 × 30: top-left corner
        {1, 2, false, {410, 390}, 15, 692},  // same offset on the right photo
        {1, 2, true, {740, 390}, 15, 692},   // mirrored: 410 + 370 - 0 - 40
        {4, 2, true, {410, 50}, 15, 698},    // x 330, y 340: bottom-right corner, mirrored
        {2, 1, false, {120, 290}, 45, 693},  // x 100, y 100
    };
    for (const Case& c : cases) {
        // Read when a spot is made, so it is set before each one rather than once for the screen.
        manager()->setmirrorFlip(c.mirror);
        Spot* spot = Spot::spotWithWorldLevelImageSpotStatus(1, 1, 1, c.patch, c.status);
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(spot->position(), c.position) << "patch " << c.patch;
        // Making a spot also adds it to the running play screen. The returned pointer is checked
        // instead of a tag lookup, as the screen may already hold nodes with the same tags.
        EXPECT_EQ(spot->parent(), scene);
        EXPECT_EQ(spot->zOrder(), c.z);
        EXPECT_EQ(spot->tag(), c.tag);
        EXPECT_EQ(spot->flipX(), c.mirror);
        // The position is therefore the patch's lower left corner, which the table's numbers rely
        // on.
        EXPECT_EQ(spot->anchorPoint(), engine::Vec2(0, 0));
        // Stays in photo pixels from the top left, the same for both photos and with or without
        // mirroring; only the node's position and flip change.
        EXPECT_EQ(spot->rect(), kPatchRects[c.patch - 1]);
    }
}

// Past 1.5 pixels a design point the play screen shows the doubled photo and patches at half
// scale: the same places and sizes in design points, so taps and circles stay where they were.
TEST_F(SpotTest, ADenseSurfaceShowsTheDoubledPicturesInTheSamePlaces) {
    using corvana::format::Density;
    struct Case {
        engine::Size frame;
        Density density;
    };
    // The scale is the smaller of the two ratios to the 800 × 480 design size, and the doubled set
    // is used only above 1.5.
    const Case cases[] = {
        {{800, 480}, Density::Standard},
        {{1200, 720}, Density::Standard},  // 1.5 pixels a point: not yet
        {{1600, 960}, Density::Double},    // 2
        {{1280, 960}, Density::Double},    // 1.6 across, 2 down: the letterbox's 1.6
    };
    for (const Case& c : cases) {
        // Must come before startPhoto, since the pictures are chosen while the screen is made.
        engine::Director::instance().setFrameSize(c.frame);
        GameScene* scene = startPhoto(GameModeClassic);
        const std::string expected = Helper::photoFileName(1, 1, manager()->getimage(), c.density);
        for (int tag : {GameScene::kTagLeftPhoto, GameScene::kTagRightPhoto}) {
            const auto* photo = dynamic_cast<const engine::Sprite*>(scene->getChildByTag(tag));
            ASSERT_NE(photo, nullptr);
            const std::string& name = photo->imageName();
            // Keeps the subtraction in the next check from wrapping round when the name is shorter
            // than expected.
            ASSERT_GE(name.size(), expected.size());
            EXPECT_EQ(name.substr(name.size() - expected.size()), expected)
                << c.frame.width << " × " << c.frame.height;
            EXPECT_EQ(photo->worldBoundingBox().size, engine::Size(370, 370));
        }
        int spots = 0;
        for (int patch = 1; patch <= 5; ++patch) {
            const Spot* spot = scene->spot(patch);
            if (!spot) continue;
            ++spots;
            const engine::Rect& rect = kPatchRects[patch - 1];
            EXPECT_EQ(spot->rect(), rect) << "patch " << patch;
            EXPECT_EQ(spot->worldBoundingBox().size, rect.size) << "patch " << patch;
        }
        // Shows that the loop above really compared spots and did not skip them all.
        EXPECT_EQ(spots, 3);
        // A tap on a difference's centre still finds it.
        const int patch = firstDifference();
        harness().tap(leftCentre(patch));
        EXPECT_TRUE(scene->spot(patch)->getshown()) << c.frame.width << " × " << c.frame.height;
        // Clears the director before the next case sets its own frame size.
        engine::Director::instance().reset();
    }
}

// A pack made without the doubled set still plays on a dense surface, from the standard one.
TEST_F(SpotTest, WithoutTheDoubledPicturesADenseSurfaceShowsTheStandardOnes) {
    using corvana::format::Density;
    // Removes the doubled files of all three images, because startPhoto may choose a different one
    // each time.
    for (int image = 1; image <= 3; ++image) {
        std::filesystem::remove(packagePath(Helper::photoFileName(1, 1, image, Density::Double)));
        for (int patch = 1; patch <= 5; ++patch) {
            std::filesystem::remove(
                packagePath(Helper::patchFileName(1, 1, image, patch, Density::Double)));
        }
    }
    // Two pixels a design point, which would select the doubled set if it were there.
    engine::Director::instance().setFrameSize({1600, 960});
    GameScene* scene = startPhoto(GameModeClassic);
    const auto* photo =
        dynamic_cast<const engine::Sprite*>(scene->getChildByTag(GameScene::kTagLeftPhoto));
    ASSERT_NE(photo, nullptr);
    // The sprite must have loaded a picture; the size alone would not say where its pixels come
    // from.
    ASSERT_NE(photo->texture(), nullptr);
    EXPECT_EQ(photo->worldBoundingBox().size, engine::Size(370, 370));
    for (int patch = 1; patch <= 5; ++patch) {
        if (const Spot* spot = scene->spot(patch)) {
            EXPECT_EQ(spot->worldBoundingBox().size, kPatchRects[patch - 1].size);
        }
    }
}

// Where the two copies of one patch go; left stays the same with mirroring and only right moves.
struct TwinCase {
    const char* name;
    int patch;
    bool mirror;
    engine::Vec2 left, right;
};

class SpotTwinTest : public PlayTest, public ::testing::WithParamInterface<TwinCase> {};

// A patch that is no difference and shows on both photos: the same picture at the same place
// of each, mirrored with the right photo.
TEST_P(SpotTwinTest, ANoDifferenceOnBothPhotosIsTheSamePatchInTheSamePlace) {
    const TwinCase c = GetParam();
    GameScene* scene = startPhoto(GameModeClassic, c.mirror);
    Spot* spot = nullptr;
    std::vector<engine::Node*> before;
    // The half-half draw decides whether it shows at all: draw until it does.
    for (long seed = 1; seed <= 20 && !spot; ++seed) {
        srand48(seed);
        // Taken again in each round, just before the spot is made, so that the comparison below
        // sees only what this call added.
        before = scene->children();
        Spot* made = Spot::spotWithWorldLevelImageSpotStatus(1, 1, 1, c.patch, 0);
        // A spot drawn as hidden is still returned, but has no parent.
        if (made->parent() == scene) spot = made;
    }
    ASSERT_NE(spot, nullptr);
    std::vector<engine::Node*> added;
    // The spot gives no access to its twin, and a tag lookup could find a node the screen made at
    // its start, so the twin is picked out as the other new child.
    for (engine::Node* child : scene->children()) {
        if (std::find(before.begin(), before.end(), child) == before.end()) added.push_back(child);
    }
    ASSERT_EQ(added.size(), 2u);
    auto* twin = dynamic_cast<engine::Sprite*>(added[0] == spot ? added[1] : added[0]);
    ASSERT_NE(twin, nullptr);

    EXPECT_EQ(spot->position(), c.left);
    EXPECT_EQ(spot->zOrder(), 45);
    EXPECT_EQ(spot->tag(), 689 + 2 * c.patch);
    // The left copy is never flipped, even in the mirrored cases; only the twin follows the right
    // photo.
    EXPECT_FALSE(spot->flipX());
    EXPECT_EQ(twin->position(), c.right);
    EXPECT_EQ(twin->zOrder(), 15);
    EXPECT_EQ(twin->tag(), 690 + 2 * c.patch);
    EXPECT_EQ(twin->flipX(), c.mirror);
    EXPECT_EQ(twin->anchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(twin->texture(), spot->texture());
    // Needed beside the equality above, which two missing textures would also satisfy.
    EXPECT_NE(twin->texture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Patches, SpotTwinTest,
    ::testing::Values(
        // Patch 1 (0, 0, 40 × 30) at the top-left corner; mirrored, at the right photo's right.
        TwinCase{"TopLeft", 1, false, {20, 390}, {410, 390}},
        TwinCase{"TopLeftMirrored", 1, true, {20, 390}, {740, 390}},
        // Patch 4 (330, 340) at the bottom-right corner.
        TwinCase{"BottomRight", 4, false, {350, 50}, {740, 50}},
        TwinCase{"BottomRightMirrored", 4, true, {350, 50}, {410, 50}},
        // Patch 2 (100, 100): 370 - 100 - 40 = 230 from the right photo's left when mirrored.
        TwinCase{"InsideMirrored", 2, true, {120, 290}, {640, 290}}),
    CaseName());

TEST_F(SpotTest, SetsEdgeFlagsAndReadsMissingDataAsZero) {
    startPhoto(GameModeClassic);
    struct Case {
        int level, patch;
        bool top, left, right, bottom;
    };
    // An edge counts as touched when the patch's first or last pixel lies on the photo's border,
    // at 0 or 369. Patch 2 covers x 100 to 139 and y 100 to 129 and touches none.
    const Case cases[] = {
        {1, 1, true, true, false, false},  // x 0, y 0
        {1, 4, false, false, true, true},  // x 330 + 40 - 1 = 369, y 340 + 30 - 1 = 369
        {1, 2, false, false, false, false},
        {3, 2, true, true, false, false},  // level 3 has no entries: x = y = 0
    };
    for (const Case& c : cases) {
        Spot* spot = Spot::spotWithWorldLevelImageSpotStatus(1, c.level, 1, c.patch, 1);
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(spot->touchesTop(), c.top) << c.level << "/" << c.patch;
        EXPECT_EQ(spot->touchesLeft(), c.left) << c.level << "/" << c.patch;
        EXPECT_EQ(spot->touchesRight(), c.right) << c.level << "/" << c.patch;
        EXPECT_EQ(spot->touchesBottom(), c.bottom) << c.level << "/" << c.patch;
    }
    // Without a dictionary the lookup answers an empty text instead of failing.
    EXPECT_EQ(Spot::valueForKey("1111", nullptr), "");
}

TEST_F(SpotTest, ReadsDataValuesAsTextAndSurvivesAMissingPatchPicture) {
    startPhoto(GameModeClassic);
    // The first value becomes x and the second y. Leading blanks and trailing letters are ignored,
    // so "  12px" reads as 12, and text without a number reads as 0.
    writePlist("w2.plist",
               "<key>1111</key><string>  12px</string><key>1112</key><string>abc</string>");
    // Package 2 has no pictures: the spot is empty but placed from its data.
    Spot* spot = Spot::spotWithWorldLevelImageSpotStatus(2, 1, 1, 1, 1);
    ASSERT_NE(spot, nullptr);
    // Width and height are 0 because the size comes from the picture, which is missing here; only
    // the corner comes from the data file.
    EXPECT_EQ(spot->rect(), engine::Rect(12, 0, 0, 0));
    EXPECT_TRUE(spot->touchesTop());
    EXPECT_FALSE(spot->touchesLeft());
    // The missing picture is reported by name, though the spot is still returned.
    EXPECT_TRUE(std::any_of(m_logLines.begin(), m_logLines.end(), [](const std::string& line) {
        return line.find("w2l1i1s1.jpg") != std::string::npos;
    }));
    EXPECT_EQ(Spot::valueForKey("1111", nullptr), "");
}

TEST_F(SpotTest, AMissingDataFilePutsEveryPatchAtTheCornerWithOneLogLine) {
    // Removed before the play starts, so the screen never gets to read the positions.
    std::filesystem::remove(packagePath("w1.plist"));
    startPhoto(GameModeVS);  // five differences, all made with the screen
    for (int patch = 1; patch <= 5; ++patch) {
        ASSERT_NE(screen()->spot(patch), nullptr);
        EXPECT_EQ(screen()->spot(patch)->rect().origin, engine::Vec2(0, 0)) << patch;
    }
    // Five patches ask for their positions, yet the missing file is logged once and not for each
    // value.
    EXPECT_EQ(std::count_if(m_logLines.begin(), m_logLines.end(),
                            [](const std::string& line) {
                                return line.find("w1.plist") != std::string::npos;
                            }),
              1);
}

struct TapCase {
    const char* name;
    bool mirror;
    bool rightPhoto;
    bool border;  // the rectangle's bottom-left corner instead of its centre
};

class SpotTapTest : public PlayTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(SpotTapTest, FindsADifferenceOnEitherPhoto) {
    const TapCase c = GetParam();
    // Versus is used because it keeps a score for each side, which shows which photo the tap was
    // credited to.
    startPhoto(GameModeVS, c.mirror);
    const int patch = firstDifference();
    ASSERT_NE(patch, 0);
    const engine::Rect& r = kPatchRects[patch - 1];
    // The corner in design points: patch 1 gives (20, 50 + 370 - 0 - 30) = (20, 390). A tap
    // exactly on the border has to count as a hit.
    engine::Vec2 point = c.border
                             ? engine::Vec2(20 + r.origin.x, 50 + 370 - r.origin.y - r.size.height)
                             : leftCentre(patch);
    // The photos mirror each other about x 400, so a left point x becomes 800 - x: 40 turns into
    // 760. Unmirrored, the right photo is the left one moved by 390, and 40 turns into 430.
    if (c.rightPhoto)
        point = c.mirror ? engine::Vec2(800 - point.x, point.y) : point + engine::Vec2(390, 0);

    harness().tap(point);
    EXPECT_TRUE(screen()->spot(patch)->getshown());
    EXPECT_EQ(manager()->getfound(), 1);
    EXPECT_EQ(effectCount("spotright.mp3"), 1);
    EXPECT_EQ(effectCount("spotwrong.mp3"), 0);
    // In versus the photo tapped decides who scores.
    EXPECT_EQ(manager()->getleftPlayerScoreForVSMode(), c.rightPhoto ? 0 : 2);
    // A find is worth 2 points to the side tapped, and the other side stays at 0.
    EXPECT_EQ(manager()->getrightPlayerScoreForVSMode(), c.rightPhoto ? 2 : 0);
    EXPECT_EQ(manager()->getduration(), 0);
}

INSTANTIATE_TEST_SUITE_P(Taps, SpotTapTest,
                         ::testing::Values(TapCase{"LeftCentre", false, false, false},
                                           TapCase{"RightCentre", false, true, false},
                                           TapCase{"RightMirrored", true, true, false},
                                           TapCase{"LeftBorder", false, false, true},
                                           TapCase{"RightBorderMirrored", true, true, true}),
                         CaseName());

TEST_F(SpotTest, MirroredPatchAtTheLeftEdgeIsFoundAcrossItsWholeWidthOnTheRight) {
    startPhoto(GameModeClassic, true);
    // On the mirrored right photo this patch covers 740 to 780. The distance is measured after
    // mapping back to the left photo, where 780 becomes 20 and 740 becomes 60, and both ends
    // belong to the patch.
    Spot* spot = Spot::spotWithWorldLevelImageSpotStatus(1, 1, 1, 1, 2);  // x 0, width 40
    for (float x : {740.0f, 760.0f, 780.0f}) EXPECT_EQ(spot->tapDistance({x, 400}), 0) << x;
    EXPECT_FLOAT_EQ(spot->tapDistance({739, 400}), 1);  // maps to 61, one past the patch
}

TEST_F(SpotTest, WithTheMaskOnlyTheLeftPhotoFindsDifferences) {
    startPhoto(GameModeMM, false, true);
    const int patch = firstDifference();
    // Tries the covered photo first, while the difference is still unfound, so the left tap
    // afterwards proves that the same patch could be found.
    harness().tap(rightCentre(patch, false));
    EXPECT_FALSE(screen()->spot(patch)->getshown());
    EXPECT_EQ(manager()->getduration(), 0);  // the mask took it: no wrong tap either
    harness().tap(leftCentre(patch));
    EXPECT_TRUE(screen()->spot(patch)->getshown());
}

TEST_F(SpotTest, AFoundDifferenceTappedAgainIsSwallowedAndCostsNothing) {
    startPhoto(GameModeClassic);
    const int patch = firstDifference();
    harness().tap(leftCentre(patch));
    ASSERT_EQ(manager()->getfound(), 1);
    // Counted after the first find, so its circles are included and only nodes added by the
    // repeated taps would change the number.
    const std::size_t children = screen()->children().size();
    harness().tap(leftCentre(patch));
    // The repeat is tried on the photo without the patch as well, since a found difference has to
    // swallow taps on both.
    harness().tap(rightCentre(patch, false));
    EXPECT_EQ(manager()->getfound(), 1);
    EXPECT_EQ(manager()->getduration(), 0);
    EXPECT_EQ(effectCount("spotright.mp3"), 1);
    EXPECT_EQ(effectCount("spotwrong.mp3"), 0);
    EXPECT_EQ(screen()->children().size(), children);  // no cross
}

// The centres expected for the two circles; mask changes only the right circle's drawing order,
// not its place.
struct MarkCase {
    const char* name;
    int patch;
    bool mirror;
    bool mask;
    engine::Vec2 left, right;
};

class SpotMarkTest : public PlayTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(SpotMarkTest, CirclesTheDifferenceOnBothPhotos) {
    const MarkCase c = GetParam();
    GameScene* scene = startPhoto(GameModeClassic, c.mirror, c.mask);
    // Made directly, so the patch and its side are fixed whatever the play itself drew.
    Spot* spot = Spot::spotWithWorldLevelImageSpotStatus(1, 1, 1, c.patch, 1);
    spot->show();
    Mark* left = spot->leftMark();
    Mark* right = spot->rightMark();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->position(), c.left);
    EXPECT_EQ(right->position(), c.right);
    EXPECT_EQ(left->parent(), scene);
    EXPECT_EQ(left->tag(), 699 + 2 * c.patch);
    EXPECT_EQ(right->tag(), 700 + 2 * c.patch);
    EXPECT_EQ(left->zOrder(), 50);
    // Under the mask the right circle drops from 48 to 18, still above the right photo's patches
    // at 15.
    EXPECT_EQ(right->zOrder(), c.mask ? 18 : 48);
    EXPECT_EQ(left->color(), right->color());
    EXPECT_EQ(left->opacity(), 180);
    // Starts at half the patch's size: 40 / 64 × 0.5 = 0.3125 across. Each axis has its own scale,
    // so the circle becomes an ellipse over a 40 × 30 patch.
    EXPECT_FLOAT_EQ(left->scaleX(), 40 / kCircleSize * 0.5f);
    EXPECT_FLOAT_EQ(left->scaleY(), 30 / kCircleSize * 0.5f);

    harness().advance(0.5f);  // the pop doubles the scale: the circle is the patch's size
    EXPECT_NEAR(left->boundingBox().size.width, 40, 0.01);
    EXPECT_NEAR(right->boundingBox().size.height, 30, 0.01);
}

// The nudge is a quarter of the patch, 40 / 4 = 10 and 30 / 4 = 7.5, towards each edge it touches.
// The right circle follows the left one: 30 + 390 = 420 unmirrored, 800 - 30 = 770 mirrored.
INSTANTIATE_TEST_SUITE_P(
    Marks, SpotMarkTest,
    ::testing::Values(
        // Patch 1 (0, 0, 40 × 30): centre (40, 405) nudged up 7.5 and left 10.
        MarkCase{"TopLeft", 1, false, false, {30, 412.5f}, {420, 412.5f}},
        MarkCase{"TopLeftMirrored", 1, true, false, {30, 412.5f}, {770, 412.5f}},
        MarkCase{"TopLeftUnderMask", 1, false, true, {30, 412.5f}, {420, 412.5f}},
        // Patch 4 (330, 340): centre (370, 65) nudged down 7.5 and right 10.
        MarkCase{"BottomRight", 4, false, false, {380, 57.5f}, {770, 57.5f}},
        MarkCase{"BottomRightMirrored", 4, true, false, {380, 57.5f}, {420, 57.5f}},
        // Patch 2 touches no edge.
        MarkCase{"Inside", 2, true, false, {140, 305}, {660, 305}}),
    CaseName());

TEST_F(SpotTest, NoDifferenceNotShownIsReleasedWithItsFrame) {
    GameScene* scene = startPhoto(GameModeClassic);
    int released = 0;
    for (int round = 0; round < 12; ++round) {
        // The RefPtr holds its own reference, so the spot can still be examined after the pool has
        // let go of it.
        engine::RefPtr<Spot> spot(Spot::spotWithWorldLevelImageSpotStatus(1, 1, 1, 3, 0));
        harness().frame();  // the autorelease pool drains
        // A spot that was drawn to show is owned by the scene and stays there; one without a
        // parent must have no owner left once the pool has drained.
        if (spot->parent()) {
            EXPECT_EQ(spot->parent(), scene);
            EXPECT_EQ(spot->zOrder(), 45);
        } else {
            EXPECT_EQ(spot->referenceCount(), 1);  // nobody but this test holds it
            ++released;
        }
    }
    // Both outcomes have to occur, or one branch above was never tested. At even odds twelve equal
    // draws come up about once in 2048 runs.
    EXPECT_GT(released, 0);
    EXPECT_LT(released, 12);
}

TEST_F(SpotTest, ShowCountsTheDifferenceOnce) {
    startPhoto(GameModeClassic);
    const int patch = firstDifference();
    // Calls show() without a tap, which separates the counting of a find from the sound that a tap
    // adds.
    screen()->spot(patch)->show();
    EXPECT_TRUE(screen()->spot(patch)->getshown());
    EXPECT_EQ(manager()->getfound(), 1);
    EXPECT_EQ(effectCount("spotright.mp3"), 0);  // revealing is silent; the tap plays the sound
    // Revealed (as by a hint), it is not counted again when tapped on either photo.
    harness().tap(leftCentre(patch));
    // Tapping the revealed difference is neither a new find nor a wrong tap, so the count, the
    // sound and the clock stay as they were.
    harness().tap(rightCentre(patch, false));
    EXPECT_EQ(manager()->getfound(), 1);
    EXPECT_EQ(effectCount("spotright.mp3"), 0);
    EXPECT_EQ(manager()->getduration(), 0);
}

}  // namespace
