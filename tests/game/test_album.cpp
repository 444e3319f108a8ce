// The photo album: seconds per photo and their limits, taps stepping forward and back with
// wrapping, the cover and stars by the level's stars, the timed cross-fade onto the prepared
// photo, random order, pausing, the message on every visit and what a return resets.
#include "ImageSlideShow.h"
#include "SlideShowScene.h"
#include "play_fixture.h"
#include "vsconfig_album_fixture.h"

namespace {

// Drives the photo album through taps and simulated time and compares the screen with the shared
// manager. The show holds the photo on screen, while the manager already names the one prepared
// beneath it, so most tests check both. A tap swaps photos at once; a timed step changes the
// caption and sound first, cross-fades for 1 s and only then swaps. Closing the opening message
// takes until 1.8 s, so with the default 3 s the first timed step comes 1.2 s after
// openAndDismiss. Photos whose pictures matter must be written before the album prepares them.
struct Photo {
    int world;
    int level;
    int image;
};

std::string caption(Photo p) {
    return std::to_string(p.world) + "-" + std::to_string(p.level) + "-" + std::to_string(p.image);
}

// Tests call open or openAndDismiss before using show(), which goes through m_screen. After
// leaving the album the pointer must be set again before it is used.
class AlbumTest : public VSAlbumTest {
  protected:
    /// Runs the album on `shown` with its message still open.
    SlideShowScene* open(Photo shown) {
        GameManager* gm = manager();
        // The album opens on the manager's photo, so these are set before the scene is built. Once
        // it is open, the manager already names the following photo.
        gm->setworld(shown.world);
        gm->setlevel(shown.level);
        gm->setimage(shown.image);
        runScreen(SlideShowScene::scene());
        // Becomes nullptr if another screen is running.
        m_screen = dynamic_cast<SlideShowScene*>(mainLayer());
        return m_screen;
    }
    /// Runs the album and closes its message (1.8 s after the start).
    SlideShowScene* openAndDismiss(Photo shown) {
        open(shown);
        tapAlertButton(m_screen);
        return m_screen;
    }

    GameManager* manager() { return GameManager::sharedManager(); }
    ImageSlideShow* show() const { return m_screen->imageSlideShow(); }
    Photo managerPhoto() {
        return {manager()->getworld(), manager()->getlevel(), manager()->getimage()};
    }
    // A photo sprite's image name is the path of its plain cache copy, so comparing paths tells
    // which photo a sprite shows.
    static std::string cachePath(Photo p) {
        return getWriteablePath(Helper::photoFileName(p.world, p.level, p.image), false);
    }
    // At y = 240 the tap is inside the photo's height (10 to 470), so x alone decides the
    // direction. The halves meet at 330, which is 100 + 460 / 2.
    void tapPhoto(float x) { harness().tap({x, 240}); }
    std::string shownCaption() const { return show()->caption()->string(); }

    SlideShowScene* m_screen = nullptr;
};

// Comparing captions makes a failure print readable photos such as "3-5-2" and needs no equality
// operator for Photo.
void expectSamePhoto(Photo actual, Photo expected) {
    EXPECT_EQ(caption(actual), caption(expected));
}

TEST_F(AlbumTest, SecondsGoDownTo2AndUpTo9WhereTheirButtonsDisable) {
    openAndDismiss({1, 1, 1});
    EXPECT_EQ(m_screen->secondsLabel()->string(), "3");
    // Taken as a baseline so that sounds made while opening the album and closing its message do
    // not count.
    const int clicks = effectCount("click.mp3");

    tapNode(m_screen->downItem());
    EXPECT_EQ(manager()->getslideShowImageDuration(), 2);
    EXPECT_EQ(m_screen->secondsLabel()->string(), "2");
    EXPECT_FALSE(m_screen->downItem()->isEnabled());
    EXPECT_TRUE(m_screen->upItem()->isEnabled());
    EXPECT_EQ(m_screen->downItem()->disabledImage()->color(), engine::colors::kGrey);
    // The button is disabled at 2, so this tap must neither change the value nor click.
    tapNode(m_screen->downItem());
    EXPECT_EQ(manager()->getslideShowImageDuration(), 2);

    // Seven taps lead from 2 to 9; with the one tap down they make the eight clicks counted at the
    // end.
    for (int second = 3; second <= 9; ++second) {
        tapNode(m_screen->upItem());
        EXPECT_EQ(m_screen->secondsLabel()->string(), std::to_string(second));
        EXPECT_EQ(m_screen->upItem()->isEnabled(), second < 9);
        EXPECT_TRUE(m_screen->downItem()->isEnabled());
    }
    tapNode(m_screen->upItem());
    EXPECT_EQ(manager()->getslideShowImageDuration(), 9);
    // Taps on a disabled item are not presses: eight clicks for eight changes.
    EXPECT_EQ(effectCount("click.mp3") - clicks, 8);
}

TEST_F(AlbumTest, ChangingTheSecondsStartsAFullIntervalOfTheNewLength) {
    openAndDismiss({1, 1, 1});
    tapNode(m_screen->upItem());  // 4 s from here, not 3 s from the start
    // The tap came about 1.8 s after the start. An unchanged timer would fire after 1.2 s and one
    // that kept its elapsed time after 2.2 s, so silence for 3.9 s proves a fresh interval.
    harness().advance(3.9f);
    EXPECT_EQ(effectCount("turnpage.mp3"), 0);
    harness().advance(0.2f);
    EXPECT_EQ(effectCount("turnpage.mp3"), 1);
}

// A tap at x on the photo shown must lead to expected, and next must be the photo following
// expected in sequence, even after a step back.
struct StepCase {
    const char* name;
    Photo shown;
    float x;
    Photo expected;
    Photo next;
};

class AlbumStepTest : public AlbumTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(AlbumStepTest, ATapStepsFromTheShownPhotoAndPreparesTheOneAfter) {
    const StepCase& c = GetParam();
    // Stepping back makes next equal to shown, so the same photo may be written twice, which does
    // no harm.
    for (Photo p : {c.shown, c.expected, c.next}) writePhoto(p.world, p.level, p.image);
    openAndDismiss(c.shown);
    // Holds a reference because the album drops the old sprite on the tap, and its parent is still
    // checked afterwards.
    const engine::RefPtr<engine::Sprite> before = show()->currentPhoto();

    tapPhoto(c.x);

    EXPECT_EQ(effectCount("turnpage.mp3"), 1);
    expectSamePhoto({show()->shownWorld(), show()->shownLevel(), show()->shownImage()}, c.expected);
    EXPECT_EQ(shownCaption(), caption(c.expected));
    engine::Sprite* current = show()->currentPhoto();
    // No time is advanced after the tap: a manual step swaps immediately, without the cross-fade.
    EXPECT_NE(current, before.get());
    EXPECT_EQ(before->parent(), nullptr);
    EXPECT_EQ(current->imageName(), cachePath(c.expected));
    EXPECT_EQ(current->parent(), show());
    EXPECT_EQ(current->zOrder(), 2);
    EXPECT_EQ(current->worldBoundingBox(), engine::Rect(100, 10, 460, 460));
    // The manager names the photo prepared beneath, which comes next.
    expectSamePhoto(managerPhoto(), c.next);
    engine::Sprite* next = show()->nextPhoto();
    EXPECT_EQ(next->imageName(), cachePath(c.next));
    EXPECT_EQ(next->parent(), show());
    EXPECT_EQ(next->zOrder(), 1);
    // 1.2432432 is 460 / 370, the scale at which a picture 370 wide fills the 460 wide frame.
    EXPECT_FLOAT_EQ(next->scale(), 1.2432432f);
    // An old photo left attached would make nine.
    EXPECT_EQ(harness().findAllByClass("Sprite", show()).size(), 8u);  // 6 stars, 2 photos
}

// The first two cases sit on either side of the middle. The others carry: image 3 goes on to the
// next level, level 8 to the next package, and package 15 back to 1. From 3-5-3 the next is 3-6-1,
// and from 15-8-3 it is 1-1-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlbumStepTest,
    ::testing::Values(StepCase{"RightHalfFromX330", {3, 5, 2}, 330, {3, 5, 3}, {3, 6, 1}},
                      StepCase{"LeftHalfFromX329", {3, 5, 2}, 329, {3, 5, 1}, {3, 5, 2}},
                      StepCase{
                          "ForwardFromTheLastPhotoWraps", {15, 8, 3}, 500, {1, 1, 1}, {1, 1, 2}},
                      StepCase{"BackFromTheFirstPhotoWraps", {1, 1, 1}, 150, {15, 8, 3}, {1, 1, 1}},
                      StepCase{"BackIntoThePreviousPackage", {4, 1, 1}, 120, {3, 8, 3}, {4, 1, 1}},
                      StepCase{"ForwardIntoTheNextLevel", {2, 3, 3}, 555, {2, 4, 1}, {2, 4, 2}}),
    CaseName());

TEST_F(AlbumTest, ATapOutsideThePhotoDoesNothing) {
    openAndDismiss({3, 5, 2});
    engine::Sprite* current = show()->currentPhoto();
    // The photo covers x 100 to 560 and y 10 to 470, so these points lie left of it, right of it
    // and above it.
    for (engine::Vec2 point :
         {engine::Vec2(50, 240), engine::Vec2(580, 240), engine::Vec2(330, 475)}) {
        harness().tap(point);
    }
    EXPECT_EQ(effectCount("turnpage.mp3"), 0);
    EXPECT_EQ(show()->currentPhoto(), current);
    EXPECT_EQ(shownCaption(), "3-5-2");
    expectSamePhoto(managerPhoto(), {3, 5, 3});
}

// The expected opacity is 210 less 35 for each star of either mode: two classic and one expert
// give 210 - 3 * 35 = 105, and all six give 0.
struct CoverCase {
    const char* name;
    int classic;
    int expert;
    int opacity;
};

class AlbumCoverTest : public AlbumTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(AlbumCoverTest, TheCoverClearsAndTheStarsTurnYellowWithTheLevelsStars) {
    const CoverCase& c = GetParam();
    Helper::setStarForClassicModeWithWorldLevelStar(5, 6, c.classic);
    Helper::setStarForMMModeWithWorldLevelStar(5, 6, c.expert);
    openAndDismiss({5, 6, 1});

    // All three photos of the level share its stars.
    for (int step = 0; step < 3; ++step) {
        // The passes see 5-6-1, 5-6-2 and 5-6-3. The last one does not tap, so the tap after the
        // loop is the one that crosses into level 7.
        SCOPED_TRACE(step);
        engine::LayerColor* cover = show()->cover();
        EXPECT_EQ(cover->opacity(), c.opacity);
        EXPECT_EQ(cover->color(), (engine::Color3B{233, 152, 166}));
        for (std::size_t i = 0; i < 3; ++i) {
            // Stars fill from index 0: with two classic stars, indexes 0 and 1 are yellow and
            // index 2 stays white.
            EXPECT_EQ(show()->classicStars()[i]->color(),
                      int(i) < c.classic ? engine::colors::kYellow : engine::colors::kWhite);
            EXPECT_EQ(show()->expertStars()[i]->color(),
                      int(i) < c.expert ? engine::colors::kYellow : engine::colors::kWhite);
        }
        if (step < 2) tapPhoto(400);
    }
    // Level 7 has no stars.
    tapPhoto(400);
    EXPECT_EQ(shownCaption(), "5-7-1");
    // The opacity must be worked out again on a change of level, whatever the level before had.
    EXPECT_EQ(show()->cover()->opacity(), 210);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlbumCoverTest,
                         ::testing::Values(CoverCase{"AllSixStars", 3, 3, 0},
                                           CoverCase{"NoStars", 0, 0, 210},
                                           CoverCase{"TwoClassicOneExpert", 2, 1, 105},
                                           CoverCase{"ExpertOnly", 0, 3, 105},
                                           CoverCase{"OneClassic", 1, 0, 175}),
                         CaseName());

TEST_F(AlbumTest, TheTimedAdvanceCrossFadesOntoThePreparedPhoto) {
    for (int image = 1; image <= 3; ++image) writePhoto(4, 4, image);
    openAndDismiss({4, 4, 1});
    // Keeps the outgoing sprite alive so that it can still be examined after the fade has removed
    // it.
    const engine::RefPtr<engine::Sprite> first = show()->currentPhoto();
    engine::Sprite* prepared = show()->nextPhoto();
    EXPECT_EQ(prepared->imageName(), cachePath({4, 4, 2}));

    harness().advance(1.0f);  // 2.8 s on stage
    EXPECT_EQ(effectCount("turnpage.mp3"), 0);
    harness().advance(1.0f);  // the step came at 3 s; the fade is under way
    EXPECT_EQ(effectCount("turnpage.mp3"), 1);
    EXPECT_EQ(shownCaption(), "4-4-2");
    // During the fade the caption already names the new photo while currentPhoto is still the old
    // one; the two agree again only after the swap.
    EXPECT_EQ(show()->currentPhoto(), first.get());
    EXPECT_LT(first->opacity(), 255);
    EXPECT_GT(first->opacity(), 0);
    EXPECT_EQ(show()->nextPhoto(), prepared);

    harness().advance(0.5f);  // the fade is over
    EXPECT_EQ(first->parent(), nullptr);
    // The prepared sprite itself moves up, from z order 1 to 2, rather than a new one being made
    // for the same photo.
    EXPECT_EQ(show()->currentPhoto(), prepared);
    EXPECT_EQ(prepared->zOrder(), 2);
    EXPECT_EQ(prepared->opacity(), 255);
    expectSamePhoto({show()->shownWorld(), show()->shownLevel(), show()->shownImage()}, {4, 4, 2});
    expectSamePhoto(managerPhoto(), {4, 4, 3});
    EXPECT_EQ(show()->nextPhoto()->imageName(), cachePath({4, 4, 3}));
    EXPECT_EQ(show()->nextPhoto()->zOrder(), 1);

    // This reaches about 6.3 s. The interval runs from step to step and not from the end of the
    // fade, or the second step would come at 7 s.
    harness().advance(2.0f);  // the second step, 3 s after the first
    EXPECT_EQ(effectCount("turnpage.mp3"), 2);
    EXPECT_EQ(shownCaption(), "4-4-3");
}

TEST_F(AlbumTest, ATapDuringTheCrossFadeEndsItWithoutItsSwap) {
    for (int image = 1; image <= 3; ++image) writePhoto(4, 4, image);
    openAndDismiss({4, 4, 1});
    // 1.8 s + 1.7 s = 3.5 s, halfway through the fade that began at 3 s.
    harness().advance(1.7f);  // 0.5 s into the fade from 4-4-1 to 4-4-2
    ASSERT_EQ(effectCount("turnpage.mp3"), 1);
    ASSERT_LT(show()->currentPhoto()->opacity(), 255);

    tapPhoto(400);  // forward from the photo still on screen
    engine::Sprite* tapped = show()->currentPhoto();
    // The step counts from 4-4-1, the photo still current, and not from the caption, which already
    // reads 4-4-2. Otherwise the tap would land on 4-4-3.
    EXPECT_EQ(tapped->imageName(), cachePath({4, 4, 2}));
    EXPECT_EQ(tapped->opacity(), 255);
    // Long enough for the rest of the interrupted fade. If its closing swap were still pending, it
    // would now move the show on to 4-4-3.
    harness().advance(1.0f);
    EXPECT_EQ(show()->currentPhoto(), tapped);
    EXPECT_EQ(shownCaption(), "4-4-2");
    expectSamePhoto(managerPhoto(), {4, 4, 3});
    EXPECT_EQ(show()->nextPhoto()->imageName(), cachePath({4, 4, 3}));
    EXPECT_EQ(harness().findAllByClass("Sprite", show()).size(), 8u);
}

TEST_F(AlbumTest, SwitchingToRandomKeepsThePreparedPhotoNextThenDraws) {
    openAndDismiss({4, 4, 1});
    engine::Sprite* prepared = show()->nextPhoto();
    tapNode(m_screen->randomItem());
    EXPECT_TRUE(manager()->getslideShowRandomPlaying());
    EXPECT_EQ(m_screen->randomItem()->selectedIndex(), 1);

    srand48(42);
    // Predicts the album's draw: package, then level, then image, each reduced to its range and
    // raised by 1. Braces evaluate from left to right, so the three draws happen in that order.
    const Photo drawn{1 + int(lrand48() % 15), 1 + int(lrand48() % 8), 1 + int(lrand48() % 3)};
    writePhoto(drawn.world, drawn.level, drawn.image);
    // Seeding again makes the album repeat the same three numbers. An extra draw before its own,
    // or another order of drawing, would break the match.
    srand48(42);
    harness().advance(2.6f);  // the step at 3 s and its 1 s fade

    // The photo prepared before the switch is still shown first; random order affects only what is
    // prepared after it.
    EXPECT_EQ(show()->currentPhoto(), prepared);
    EXPECT_EQ(shownCaption(), "4-4-2");
    expectSamePhoto(managerPhoto(), drawn);
    EXPECT_EQ(show()->nextPhoto()->imageName(), cachePath(drawn));

    // Back to sequential: the drawn photo is still the one that comes next.
    tapNode(m_screen->randomItem());
    EXPECT_FALSE(manager()->getslideShowRandomPlaying());
    // From about 4.4 s this passes the step at 6 s but not the one at 9 s, so exactly one more
    // photo appears.
    harness().advance(3.0f);
    EXPECT_EQ(shownCaption(), caption(drawn));
}

TEST_F(AlbumTest, PausingStopsTheAdvanceAndATapWhilePausedDoesNotRestartIt) {
    openAndDismiss({3, 5, 2});
    tapNode(m_screen->prItem());
    EXPECT_FALSE(manager()->getslideShowIsPlaying());
    EXPECT_EQ(m_screen->prItem()->selectedIndex(), 1);  // now shows "play"
    harness().advance(10.0f);
    EXPECT_EQ(effectCount("turnpage.mp3"), 0);
    EXPECT_EQ(shownCaption(), "3-5-2");

    // Pausing stops only the timer; a tap still steps, and the single page sound counted below is
    // its own.
    tapPhoto(400);
    EXPECT_EQ(shownCaption(), "3-5-3");
    harness().advance(10.0f);
    EXPECT_EQ(effectCount("turnpage.mp3"), 1);
    EXPECT_EQ(shownCaption(), "3-5-3");

    tapNode(m_screen->prItem());
    EXPECT_TRUE(manager()->getslideShowIsPlaying());
    EXPECT_EQ(m_screen->prItem()->selectedIndex(), 0);
    // Resuming starts a whole 3 s interval: nothing after 2.9 s, the step by 3.1 s. Time spent
    // paused does not count.
    harness().advance(2.9f);
    EXPECT_EQ(effectCount("turnpage.mp3"), 1);
    harness().advance(0.2f);
    EXPECT_EQ(effectCount("turnpage.mp3"), 2);
    EXPECT_EQ(shownCaption(), "3-6-1");
}

TEST_F(AlbumTest, TheMessageShowsOnArrivalAndTapsOnThePhotoWaitForIt) {
    open({3, 5, 2});
    ASSERT_EQ(alerts(m_screen).size(), 1u);
    EXPECT_EQ(alertTexts(alerts(m_screen).front()),
              (std::vector<std::string>{
                  "collect all stars from classic and expert mode, you will get a full album here",
                  "ok"}));
    // While this flag is set, taps on the photo are ignored, though the timer keeps running.
    EXPECT_TRUE(manager()->getisUnderAlert());

    tapPhoto(150);
    tapPhoto(520);
    EXPECT_EQ(effectCount("turnpage.mp3"), 0);
    EXPECT_EQ(shownCaption(), "3-5-2");
    // The show runs on behind the message.
    harness().advance(2.0f);
    EXPECT_EQ(effectCount("turnpage.mp3"), 1);

    tapAlertButton(m_screen);
    EXPECT_FALSE(manager()->getisUnderAlert());
    // A tap during the fade would step from the photo still current and give 3-5-3 instead of
    // 3-6-1.
    harness().advance(1.0f);  // the fade of the step ends
    tapPhoto(520);
    EXPECT_EQ(effectCount("turnpage.mp3"), 2);
    EXPECT_EQ(shownCaption(), "3-6-1");
}

TEST_F(AlbumTest, AReturnResetsSecondsPlayingAndOrderAndShowsTheMessageAgain) {
    openAndDismiss({4, 4, 1});
    tapNode(m_screen->upItem());
    tapNode(m_screen->upItem());
    tapNode(m_screen->prItem());
    tapNode(m_screen->randomItem());
    // Confirms that the settings really left their defaults (3 + 2 = 5), so that the reset below
    // proves something.
    ASSERT_EQ(manager()->getslideShowImageDuration(), 5);

    harness().backKey();
    EXPECT_EQ(mainLayerClass(harness().runningScene()), "MainScene");
    harness().advance(1.0f);
    EXPECT_FALSE(manager()->getisUnderAlert());
    // The manager keeps the photo that would have come next.
    expectSamePhoto(managerPhoto(), {4, 4, 2});

    // Unlike open, this leaves the manager's photo alone, so the album has to start from the one
    // stored when it was left.
    runScreen(SlideShowScene::scene());
    m_screen = dynamic_cast<SlideShowScene*>(mainLayer());
    // The manager is shared and outlives the screen, so the album must set these values back
    // itself on arrival.
    EXPECT_EQ(manager()->getslideShowImageDuration(), 3);
    EXPECT_TRUE(manager()->getslideShowIsPlaying());
    EXPECT_FALSE(manager()->getslideShowRandomPlaying());
    EXPECT_EQ(m_screen->secondsLabel()->string(), "3");
    EXPECT_EQ(m_screen->prItem()->selectedIndex(), 0);
    EXPECT_EQ(m_screen->randomItem()->selectedIndex(), 0);
    EXPECT_TRUE(m_screen->upItem()->isEnabled());
    EXPECT_EQ(shownCaption(), "4-4-2");
    EXPECT_EQ(alerts(m_screen).size(), 1u);
}

TEST_F(AlbumTest, AReturnAfterRandomOrderPreparesItsFirstNextPhotoInSequence) {
    openAndDismiss({4, 4, 1});
    tapNode(m_screen->randomItem());
    harness().backKey();
    harness().advance(1.0f);

    open({4, 4, 2});
    EXPECT_EQ(shownCaption(), "4-4-2");
    // The random flag has to be reset before the first next photo is prepared; in the other order
    // this one would be drawn at random.
    expectSamePhoto(managerPhoto(), {4, 4, 3});  // prepared as next
    tapAlertButton(m_screen);
    harness().advance(1.5f);  // past the first timed advance, 3 s after arrival
    EXPECT_EQ(shownCaption(), "4-4-3");
}

TEST_F(AlbumTest, AMissingPhotoLeavesAnEmptyPictureThatStillSteps) {
    openAndDismiss({7, 2, 1});  // no photos in the pack at all
    engine::Sprite* current = show()->currentPhoto();
    EXPECT_EQ(current->texture(), nullptr);
    // Without a texture the sprite still covers the full 460 square, so the layout is the same as
    // with a picture.
    EXPECT_EQ(current->worldBoundingBox(), engine::Rect(100, 10, 460, 460));
    EXPECT_EQ(shownCaption(), "7-2-1");
    tapPhoto(400);
    EXPECT_EQ(shownCaption(), "7-2-2");
    // The tap starts a new 3 s interval, so just one step falls within 4.5 s. With the old timer
    // still running, the steps at 3 s and 6 s would both have passed and the caption would be
    // 7-3-1.
    harness().advance(4.5f);
    EXPECT_EQ(shownCaption(), "7-2-3");
    EXPECT_EQ(show()->currentPhoto()->worldBoundingBox(), engine::Rect(100, 10, 460, 460));
}

TEST_F(AlbumTest, PhotosLeftBehindAreFreed) {
    for (int image = 1; image <= 3; ++image) writePhoto(6, 1, image);
    // Prepared as the next photo once 6-1-3 is shown.
    writePhoto(6, 2, 1);
    openAndDismiss({6, 1, 1});
    const engine::RefPtr<engine::Texture> first = show()->currentPhoto()->texture();
    tapPhoto(400);
    const engine::RefPtr<engine::Texture> second = show()->currentPhoto()->texture();
    tapPhoto(400);
    harness().frame();  // the pool lets go of what the album dropped
    // The one remaining reference is the test's own, so neither a sprite nor the cache still holds
    // the texture.
    EXPECT_EQ(first->referenceCount(), 1);
    EXPECT_EQ(second->referenceCount(), 1);
    EXPECT_EQ(shownCaption(), "6-1-3");
}

TEST_F(AlbumTest, ControlsPhotoAndLabelsStandWhereTheScreenShowsThem) {
    openAndDismiss({1, 1, 1});
    struct Placed {
        const engine::Node* node;
        engine::Vec2 position;
    };
    for (const Placed& p : {Placed{m_screen->prItem(), {680, 380}},
                            {m_screen->upItem(), {640, 210}},
                            {m_screen->downItem(), {720, 210}},
                            {m_screen->randomItem(), {680, 100}},
                            {m_screen->secondsLabel(), {640, 270}},
                            {show()->caption(), {680, 460}},
                            {show()->cover(), {100, 10}},
                            {show()->currentPhoto(), {100, 10}},
                            {show()->nextPhoto(), {100, 10}}}) {
        EXPECT_EQ(p.node->position(), p.position) << p.node->className();
    }
    EXPECT_EQ(m_screen->secondsLabel()->fontSize(), 70);
    EXPECT_EQ(m_screen->secondsLabel()->zOrder(), 1000);
    EXPECT_EQ(show()->zOrder(), 0);
    EXPECT_EQ(show()->cover()->contentSize(), engine::Size(460, 460));
    EXPECT_EQ(show()->cover()->zOrder(), 800);

    std::vector<engine::Node*> lines;
    for (engine::Node* child : m_screen->children()) {
        // The two dividing lines are the screen's only direct LayerColor children; the cover and
        // frame belong to the show.
        if (std::string(child->className()) == "LayerColor") lines.push_back(child);
    }
    ASSERT_EQ(lines.size(), 2u);
    for (engine::Node* line : lines) {
        EXPECT_EQ(line->contentSize(), engine::Size(220, 2));
        EXPECT_EQ(line->position().x, 570);
        EXPECT_EQ(line->opacity(), 100);
    }
    // Comparing the sum avoids depending on the order in which the lines were added.
    EXPECT_EQ(lines[0]->position().y + lines[1]->position().y, 165 + 315);

    // Back to front: frame, next photo, current photo, cover, then labels and stars.
    engine::Node* frame = nullptr;
    for (engine::Node* child : show()->children()) {
        // The cover is a LayerColor too, so it must be left out to find the frame.
        if (child != show()->cover() && std::string(child->className()) == "LayerColor")
            frame = child;
    }
    ASSERT_NE(frame, nullptr);
    // The frame stands out 2 units on every side of the photo: 100 - 2 = 98 and 460 + 4 = 464.
    EXPECT_EQ(frame->worldBoundingBox(), engine::Rect(98, 8, 464, 464));
    EXPECT_EQ(frame->zOrder(), 0);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(show()->classicStars()[i]->position(), engine::Vec2(240 + 30 * float(i), 90));
        EXPECT_EQ(show()->expertStars()[i]->position(), engine::Vec2(240 + 30 * float(i), 40));
        EXPECT_FLOAT_EQ(show()->classicStars()[i]->scale(), 0.4f);
        EXPECT_EQ(show()->expertStars()[i]->opacity(), 100);
        // Above the cover's 800, so the stars stay visible however opaque the cover is.
        EXPECT_EQ(show()->classicStars()[i]->zOrder(), 1000);
    }
}

}  // namespace
