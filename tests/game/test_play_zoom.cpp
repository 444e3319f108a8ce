// Zooming the play screen's photos (pinch, drag, wheel) and the fingertip's reach around a
// difference.
#include <cmath>

#include "Mark.h"
#include "engine/director/director.h"
#include "play_fixture.h"

namespace {

// Patch 2 (100, 100, 40 × 30) on the left photo, in design points.
constexpr engine::Rect kPatch2(120, 290, 40, 30);

class ZoomTest : public PlayTest {
  protected:
    /// Two fingers on the left photo at `y`, `from` apart about `x`, spread to `to` apart.
    void pinch(float x, float y, float from, float to) {
        harness().touchDown(0, {x - from / 2, y});
        harness().touchDown(1, {x + from / 2, y});
        harness().touchMove(0, {x - to / 2, y});
        harness().touchMove(1, {x + to / 2, y});
        harness().touchUp(0, {x - to / 2, y});
        harness().touchUp(1, {x + to / 2, y});
    }
    engine::Node* child(int tag) const { return screen()->getChildByTag(tag); }
    int crosses() const {
        int count = 0;
        for (engine::Node* node : screen()->children()) {
            if (dynamic_cast<Mark*>(node) && node->tag() == engine::Node::kNoTag) ++count;
        }
        return count;
    }
    void expectNoMiss() const {
        EXPECT_EQ(manager()->getduration(), 0);
        EXPECT_EQ(effectCount("spotwrong.mp3"), 0);
        EXPECT_EQ(crosses(), 0);
    }
};

TEST_F(ZoomTest, APinchZoomsBothPhotosAroundItsMiddleAndATapFindsInTheZoomedView) {
    startPhoto(GameModeClassic);
    const int patch = firstDifference();
    ASSERT_NE(patch, 0);
    // Spread from 60 to 120 points about (200, 240): twice the size, that point held still.
    pinch(200, 240, 60, 120);
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 2);
    expectNoMiss();
    const engine::AffineTransform left = child(GameScene::kTagLeftPhoto)->nodeToWorldTransform();
    const engine::Vec2 held = left.apply(engine::Vec2(180, 190));  // photo point under (200, 240)
    EXPECT_NEAR(held.x, 200, 1e-3);
    EXPECT_NEAR(held.y, 240, 1e-3);
    // The right photo shows the same place, 390 points along; both clipped to their frames.
    const engine::Rect leftBox = child(GameScene::kTagLeftPhoto)->worldBoundingBox();
    const engine::Rect rightBox = child(GameScene::kTagRightPhoto)->worldBoundingBox();
    EXPECT_FLOAT_EQ(leftBox.size.width, 740);
    EXPECT_FLOAT_EQ(rightBox.origin.x - leftBox.origin.x, 390);
    EXPECT_FLOAT_EQ(rightBox.origin.y, leftBox.origin.y);
    EXPECT_EQ(child(GameScene::kTagLeftPhoto)->clipRect(), engine::Rect(20, 50, 370, 370));
    EXPECT_EQ(child(GameScene::kTagRightPhoto)->clipRect(), engine::Rect(410, 50, 370, 370));

    // The difference is where the zoomed photo shows it, twice its size.
    Spot* spot = screen()->spot(patch);
    const engine::Rect zoomed = spot->worldBoundingBox();
    EXPECT_FLOAT_EQ(zoomed.size.width, 80);
    const bool onRight = spot->tag() % 2 == 0;
    const engine::Vec2 centre(zoomed.midX() - (onRight ? 390 : 0), zoomed.midY());
    harness().tap(centre);
    EXPECT_TRUE(spot->getshown());
    EXPECT_EQ(manager()->getfound(), 1);
    expectNoMiss();
    // Its circles zoom with the photos.
    EXPECT_EQ(spot->leftMark()->additionalTransform(),
              child(GameScene::kTagLeftPhoto)->additionalTransform());
}

TEST_F(ZoomTest, AMirroredRightPhotoZoomsAsTheMirrorOfTheLeft) {
    startPhoto(GameModeClassic, true);
    pinch(200, 240, 60, 120);
    const engine::Rect leftBox = child(GameScene::kTagLeftPhoto)->worldBoundingBox();
    const engine::Rect rightBox = child(GameScene::kTagRightPhoto)->worldBoundingBox();
    // Left shows photo x 180 at screen x 200; mirrored, the right shows it at 800 − 200.
    EXPECT_FLOAT_EQ(leftBox.minX() - 20, -(rightBox.maxX() - 780));
    const int patch = firstDifference();
    const engine::Rect spot = screen()->spot(patch)->worldBoundingBox();
    const engine::Vec2 onTheOtherPhoto(800 - spot.midX(), spot.midY());
    harness().tap(onTheOtherPhoto);
    EXPECT_TRUE(screen()->spot(patch)->getshown());
}

struct GestureCase {
    const char* name;
    std::vector<std::pair<int, engine::Vec2>> downs;  // finger, where it lands
    engine::Vec2 slide;                               // then every finger moves by this
};

class GestureTest : public ZoomTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTest, IsNeitherAMissNorAFind) {
    const GestureCase c = GetParam();
    startPhoto(GameModeClassic);
    // Patch 2 is a difference here or not: either way no tap may judge it.
    for (const auto& [finger, at] : c.downs) harness().touchDown(finger, at);
    for (const auto& [finger, at] : c.downs) harness().touchMove(finger, at + c.slide);
    for (const auto& [finger, at] : c.downs) harness().touchUp(finger, at + c.slide);
    expectNoMiss();
    EXPECT_EQ(manager()->getfound(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureTest,
    ::testing::Values(
        // A second finger turns the first one's touch into a gesture, wherever they rest.
        GestureCase{"TwoFingersAtRest", {{0, {200, 200}}, {1, {300, 200}}}, {0, 0}},
        GestureCase{"SecondFingerOnTheOtherPhoto", {{0, {140, 305}}, {1, {600, 200}}}, {0, 0}},
        // A finger that travels drags, even unzoomed and starting on a difference.
        GestureCase{"Slide", {{0, {140, 305}}}, {30, 0}}),
    CaseName());

TEST_F(ZoomTest, OneFingerDragsTheZoomedViewAndThePhotoFollowsIt) {
    startPhoto(GameModeClassic);
    harness().touchDown(0, {100, 100});
    harness().touchMove(0, {160, 100});
    harness().touchUp(0, {160, 100});
    EXPECT_EQ(child(GameScene::kTagLeftPhoto)->worldBoundingBox(), engine::Rect(20, 50, 370, 370));

    pinch(200, 240, 60, 180);  // 3×
    const engine::AffineTransform before =
        child(GameScene::kTagLeftPhoto)->nodeToWorldTransform().inverted();
    const engine::Vec2 grabbed = before.apply(engine::Vec2(200, 240));
    harness().touchDown(0, {200, 240});
    harness().touchMove(0, {230, 220});
    const engine::Vec2 now = child(GameScene::kTagLeftPhoto)->nodeToWorldTransform().apply(grabbed);
    EXPECT_NEAR(now.x, 230, 1e-3);
    EXPECT_NEAR(now.y, 220, 1e-3);
    harness().touchUp(0, {230, 220});
    expectNoMiss();
}

TEST_F(ZoomTest, TheViewStopsAtThreeTimesAndAtThePhotosEdges) {
    startPhoto(GameModeClassic);
    pinch(30, 60, 10, 300);  // thirty times the spread, near the bottom-left corner
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), ZoomView::kMaxScale);
    const engine::Rect box = child(GameScene::kTagLeftPhoto)->worldBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 1110);
    // Dragged far towards the top-left corner, the photo's corner stops at the frame's.
    EXPECT_LT(box.minX(), 20);
    for (int drag = 0; drag < 3; ++drag) {
        harness().touchDown(0, {100, 400});
        harness().touchMove(0, {380, 60});
        harness().touchUp(0, {380, 60});
    }
    const engine::Rect dragged = child(GameScene::kTagLeftPhoto)->worldBoundingBox();
    EXPECT_NEAR(dragged.minX(), 20, 1e-3);
    EXPECT_NEAR(dragged.maxY(), 420, 1e-3);
    pinch(200, 240, 300, 10);
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 1);
    EXPECT_EQ(child(GameScene::kTagLeftPhoto)->worldBoundingBox(), engine::Rect(20, 50, 370, 370));
    EXPECT_FALSE(child(GameScene::kTagLeftPhoto)->hasClipRect());
}

TEST_F(ZoomTest, TheWheelZoomsAroundThePointer) {
    startPhoto(GameModeClassic);
    engine::Director& director = engine::Director::instance();
    director.queueWheel({600, 300}, 2);  // the right photo
    harness().frame();
    EXPECT_NEAR(screen()->zoom().scale(), 1.5625, 1e-5);
    const engine::Vec2 under =
        child(GameScene::kTagRightPhoto)
            ->nodeToWorldTransform()
            .apply(engine::Vec2(190, 250));  // the photo point that was under the pointer
    EXPECT_NEAR(under.x, 600, 1e-3);
    EXPECT_NEAR(under.y, 300, 1e-3);
    director.queueWheel({600, 300}, -5);
    harness().frame();
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 1);
    director.queueWheel({400, 460}, 1);  // the top bar: nothing
    harness().frame();
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 1);
}

TEST_F(ZoomTest, VersusTakesEveryFingerAsAPlayersTapAndNeverZooms) {
    startPhoto(GameModeVS);
    harness().touchDown(0, {200, 240});
    harness().touchDown(1, {600, 240});
    EXPECT_EQ(manager()->getduration(), 40);  // two misses as the fingers land
    harness().touchMove(0, {100, 240});
    harness().touchMove(1, {700, 240});
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 1);
    engine::Director::instance().queueWheel({200, 240}, 3);
    harness().frame();
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 1);
}

TEST_F(ZoomTest, UnderTheVeilTheLeftPhotoPinchesAndTheRightStillSteersTheWindow) {
    startPhoto(GameModeMM, false, true);
    engine::Node* mask = child(GameScene::kTagMask);
    pinch(200, 240, 60, 120);
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 2);
    EXPECT_FLOAT_EQ(child(GameScene::kTagRightPhoto)->worldBoundingBox().size.width, 740);
    EXPECT_EQ(mask->additionalTransform(), engine::AffineTransform::identity());
    // A finger on the right photo moves the window and joins no pinch.
    harness().touchDown(0, {200, 240});
    harness().touchDown(1, {600, 200});
    harness().touchMove(1, {650, 200});
    EXPECT_EQ(mask->position(), engine::Vec2(600, 270));
    harness().touchUp(1, {650, 200});
    harness().touchUp(0, {200, 240});
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 2);
    // The left finger alone, lifted where it landed, was a tap: a miss there.
    EXPECT_EQ(manager()->getduration(), 20);
}

TEST_F(ZoomTest, EachNewPhotoStartsUnzoomed) {
    startPhoto(GameModeClassic);
    pinch(200, 240, 60, 120);
    ASSERT_FLOAT_EQ(screen()->zoom().scale(), 2);
    runPhoto();
    EXPECT_FLOAT_EQ(screen()->zoom().scale(), 1);
    EXPECT_EQ(child(GameScene::kTagLeftPhoto)->worldBoundingBox(), engine::Rect(20, 50, 370, 370));
}

struct ReachCase {
    const char* name;
    float zoom;        // pinched to this first (about the patch's centre)
    engine::Vec2 off;  // the tap, from the zoomed patch's nearest edge, in screen points
    bool finds;
};

class FingertipTest : public ZoomTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(FingertipTest, ATapJustBesideADifferenceFindsIt) {
    const ReachCase c = GetParam();
    // A classic photo whose patch 2 (well inside the photo) is a difference.
    for (long seed = 1; screen() == nullptr || screen()->status(2) == 0; ++seed) {
        srand48(seed);
        startPhoto(GameModeClassic);
    }
    if (c.zoom > 1) pinch(kPatch2.midX(), kPatch2.midY(), 50, 50 * c.zoom);
    ASSERT_FLOAT_EQ(screen()->zoom().scale(), c.zoom);
    const engine::Rect box = screen()->spot(2)->worldBoundingBox();
    const bool onRight = screen()->spot(2)->tag() % 2 == 0;
    const engine::Vec2 corner(box.minX() - (onRight ? 390 : 0), box.minY());
    harness().tap(corner + c.off);
    EXPECT_EQ(screen()->spot(2)->getshown(), c.finds);
    EXPECT_EQ(manager()->getduration(), c.finds ? 0 : 20);
}

INSTANTIATE_TEST_SUITE_P(Reach, FingertipTest,
                         ::testing::Values(ReachCase{"FourLeft", 1, {-4, 10}, true},
                                           ReachCase{"ThreeBelowAndLeft", 1, {-3, -3}, true},
                                           ReachCase{"SixLeft", 1, {-6, 10}, false},
                                           // The reach stays the same on the screen at any zoom.
                                           ReachCase{"FourLeftZoomed", 2, {-4, 10}, true},
                                           ReachCase{"SixLeftZoomed", 2, {-6, 10}, false}),
                         CaseName());

TEST_F(ZoomTest, ATapBesideThePhotoReachesADifferenceAtItsEdge) {
    startPhoto(GameModeVS);
    // Patch 1 sits in the top-left corner: x 20..60, y 390..420 on the left photo.
    harness().tap({17, 400});
    EXPECT_TRUE(screen()->spot(1)->getshown());
    harness().tap({14, 400});  // beyond the reach and beside the photo: nothing at all
    EXPECT_EQ(manager()->getduration(), 0);
}

TEST_F(ZoomTest, TheNearestOfTwoDifferencesInReachWins) {
    // Patches 2 and 3 side by side, 6 points apart: x 100..140 and 146..186, y 100..130.
    std::string entries;
    const auto entry = [&](const std::string& key, int value) {
        entries += "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>\n";
    };
    for (int image = 1; image <= 3; ++image) {
        for (int patch = 1; patch <= 5; ++patch) {
            const std::string stem = "1" + std::to_string(image) + std::to_string(patch);
            const engine::Rect& r = kPatchRects[patch - 1];
            entry(stem + "1", patch == 3 ? 146 : int(r.origin.x));
            entry(stem + "2", patch == 3 ? 100 : int(r.origin.y));
        }
    }
    writePlist("w1.plist", entries);
    startPhoto(GameModeVS);
    // Photo x 144: 4 points from patch 2, 2 from patch 3.
    harness().tap({20 + 144, 305});
    EXPECT_FALSE(screen()->spot(2)->getshown());
    EXPECT_TRUE(screen()->spot(3)->getshown());
    harness().tap({20 + 142, 305});  // now patch 2 is the nearer
    EXPECT_TRUE(screen()->spot(2)->getshown());
}

}  // namespace
