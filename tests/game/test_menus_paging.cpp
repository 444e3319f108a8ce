// The paging strip: page geometry, the 100-point swipe threshold, no wrap at either end, the
// page number changing before the slide ends, cancelled touches and the touch registration.
#include <vector>

#include "CCScrollLayer.h"
#include "play_fixture.h"

namespace {

// A page is narrower than the 800-point stage because of the 380 that every strip here passes to
// initWithLayers. The expected positions are multiples of this width, so both numbers must change
// together.
constexpr int kPageWidth = 420;  // 800 - 380

class PagingTest : public GameTest {
  protected:
    /// A strip of `pages` empty pages on stage in a running scene.
    CCScrollLayer* runStrip(int pages) {
        std::vector<engine::Layer*> layers;
        for (int i = 0; i < pages; ++i) layers.push_back(engine::Layer::create());
        // The RefPtr takes its own reference on top of the one from new, so the later release
        // leaves the strip owned by m_strip and the scene. Releasing before either holds it would
        // destroy it.
        m_strip = new CCScrollLayer();
        EXPECT_TRUE(m_strip->initWithLayers(layers, 380));
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(m_strip.get());
        m_strip->release();  // the RefPtr and the scene keep it
        engine::Director& director = engine::Director::instance();
        // A body that calls this more than once, as the registration loop does, already has a
        // running scene the second time and must replace it.
        if (director.runningScene()) {
            director.replaceScene(scene);
        } else {
            director.runWithScene(scene);
        }
        // The frame lets the director put the scene on stage, which the strip needs before its
        // slides can play.
        harness().frame();
        return m_strip.get();
    }

    /// Slides to `page` and waits for the slide to end.
    void restOn(int page) {
        // The slide takes 0.2 s, so a quarter of a second ends it with a little to spare and
        // stripX() can be compared exactly.
        m_strip->moveToPage(page);
        harness().advance(0.25f);
    }

    // No time passes in here, so a caller can read currentPage() between the lifted finger and the
    // slide. The 10 points of upward drift give the swipe a vertical part that must not count.
    void drag(float fromX, float toX) {
        harness().touchDown(0, {fromX, 300});
        harness().touchMove(0, {toX, 310});
        harness().touchUp(0, {toX, 310});
    }

    float stripX() const { return m_strip->position().x; }
    // The strip moves left as the page number rises: page 1 rests at 0, page 2 at -420 and page 3
    // at -840. Nothing is clamped, so page 5 gives -1680.
    static float restingX(int page) { return float((1 - page) * kPageWidth); }

    engine::RefPtr<CCScrollLayer> m_strip;
};

TEST_F(PagingTest, PagesLieOnePageWidthApartFromTheFirstPage) {
    CCScrollLayer* strip = runStrip(3);
    EXPECT_EQ(strip->pageWidth(), kPageWidth);
    EXPECT_EQ(strip->totalPages(), 3);
    EXPECT_EQ(strip->currentPage(), 1);
    ASSERT_EQ(strip->children().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The strip rests at 0 on page 1, so the pages' world origins are their offsets in the
        // strip: 0, 420 and 840.
        EXPECT_EQ(strip->children()[std::size_t(i)]->worldBoundingBox().origin,
                  (engine::Vec2{float(i * kPageWidth), 0}));
    }
    EXPECT_FALSE(strip->getremovedOutside());
}

TEST_F(PagingTest, EmptyArrayGivesAStripWithoutPages) {
    CCScrollLayer* strip = runStrip(0);
    EXPECT_EQ(strip->totalPages(), 0);
    // These 500 points to the left would turn forward on a longer strip. Without pages the number
    // stays at its initial 1 and the strip returns to 0.
    drag(600, 100);
    harness().advance(0.25f);
    EXPECT_EQ(strip->currentPage(), 1);
    EXPECT_EQ(stripX(), 0);
}

// One drag from fromX to toX, begun at rest on startPage. Pages count from 1, and expectedPage
// equals startPage where the strip should snap back.
struct SwipeCase {
    const char* name;
    int pages;
    int startPage;
    float fromX, toX;
    int expectedPage;
};

class SwipeTest : public PagingTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, SnapsToAWholePage) {
    const SwipeCase& c = GetParam();
    runStrip(c.pages);
    restOn(c.startPage);
    drag(c.fromX, c.toX);
    // Checked before time advances: the page is decided when the finger lifts, while the position
    // follows with the slide.
    EXPECT_EQ(m_strip->currentPage(), c.expectedPage);
    harness().advance(0.25f);
    EXPECT_EQ(stripX(), restingX(c.expectedPage));
}

// The pairs at 100 and 101 points pin the threshold from both sides: 600 to 500 stays, 600 to 499
// turns. In the huge swipes each end fits a 32-bit int but their distance of 4e9 does not, and
// -3e38 does not fit even by itself. C++ leaves both the signed overflow and such a conversion
// undefined, so the direction has to come out right without relying on either.
INSTANTIATE_TEST_SUITE_P(
    Drags, SwipeTest,
    ::testing::Values(SwipeCase{"Left100SnapsBack", 3, 2, 600, 500, 2},
                      SwipeCase{"Left101TurnsForward", 3, 2, 600, 499, 3},
                      SwipeCase{"Right100SnapsBack", 3, 2, 200, 300, 2},
                      SwipeCase{"Right101TurnsBack", 3, 2, 200, 301, 1},
                      SwipeCase{"FractionsTruncateToWholePoints", 3, 2, 600.9f, 499.1f, 3},
                      SwipeCase{"LongSwipeMovesOnePageOnly", 3, 1, 790, 10, 2},
                      SwipeCase{"NoWrapPastTheLastPage", 3, 3, 790, 10, 3},
                      SwipeCase{"NoWrapBeforeTheFirstPage", 3, 1, 10, 790, 1},
                      SwipeCase{"VerticalDragSnapsBack", 3, 2, 400, 400, 2},
                      // A broken driver's touches, far off any screen.
                      SwipeCase{"HugeRightSwipeTurnsBack", 3, 2, -2e9f, 2e9f, 1},
                      SwipeCase{"HugeLeftSwipeTurnsForward", 3, 2, 2e9f, -2e9f, 3},
                      SwipeCase{"BeyondIntegerRangeTurnsBack", 3, 2, -3e38f, 240, 1}),
    CaseName());

TEST_F(PagingTest, StripFollowsTheFingerPastTheEndsAndReturns) {
    runStrip(3);
    harness().touchDown(0, {100, 200});
    harness().touchMove(0, {350.5f, 100});
    // During the drag the strip takes the finger's horizontal distance with its fraction, 350.5 -
    // 100 = 250.5; whole points matter for the swipe decision alone.
    EXPECT_FLOAT_EQ(stripX(), 250.5f);  // beyond page 1, y ignored
    EXPECT_EQ(m_strip->position().y, 0);
    // Lifting here is a swipe of 250 points to the right, but page 1 has no page before it, so the
    // strip slides back to 0.
    harness().touchUp(0, {350.5f, 100});
    harness().advance(0.25f);
    EXPECT_EQ(stripX(), 0);

    restOn(3);
    harness().touchDown(0, {700, 200});
    harness().touchMove(0, {100, 200});
    // The last page gives no resistance either: from -840 the strip follows 600 points to -1440
    // before the lift brings it back.
    EXPECT_EQ(stripX(), restingX(3) - 600);
    harness().touchUp(0, {100, 200});
    harness().advance(0.25f);
    EXPECT_EQ(stripX(), restingX(3));
}

TEST_F(PagingTest, CurrentPageChangesAtOnceAndTheSlideIsLinear) {
    runStrip(3);
    m_strip->moveToNextPage();
    EXPECT_EQ(m_strip->currentPage(), 2);
    // Six frames at 60 a second are 0.1 s, so a linear slide from 0 to -420 stands near -210. An
    // eased slide could pass the midpoint too, yet the next six frames must end it exactly on
    // -420.
    harness().frames(6);  // half of 0.2 s
    EXPECT_NEAR(stripX(), -kPageWidth / 2.0f, 1);
    harness().frames(6);
    EXPECT_EQ(stripX(), restingX(2));

    m_strip->moveToPreviousPage();
    EXPECT_EQ(m_strip->currentPage(), 1);
    harness().advance(0.25f);
    EXPECT_EQ(stripX(), 0);
}

TEST_F(PagingTest, LaterMoveDecidesWhereTheStripRests) {
    runStrip(3);
    m_strip->moveToPage(3);
    // Three frames are 0.05 s, a quarter of the first slide, so the second move starts while the
    // strip is still between pages. It must end on -420, neither on the first target of -840 nor
    // shifted by the distance already covered.
    harness().frames(3);
    m_strip->moveToPage(2);
    harness().advance(0.3f);
    EXPECT_EQ(m_strip->currentPage(), 2);
    EXPECT_EQ(stripX(), restingX(2));
}

TEST_F(PagingTest, OutOfRangePageShowsEmptySpace) {
    runStrip(3);
    // Unlike a swipe, moveToPage does not stop at the last page: 5 of 3 is accepted, becomes the
    // current page and rests the strip at -1680. Callers have to keep the number in range.
    restOn(5);
    EXPECT_EQ(m_strip->currentPage(), 5);
    EXPECT_EQ(stripX(), restingX(5));
}

TEST_F(PagingTest, CancelledTouchLeavesTheStripUntilALaterTouchSnapsIt) {
    runStrip(3);
    restOn(2);
    harness().touchDown(0, {600, 200});
    harness().touchMove(0, {350, 200});
    // Had the finger lifted, its 250 points would have turned to page 3. A cancelled touch neither
    // turns nor snaps, so the strip stays at -420 - 250 = -670.
    harness().touchCancel(0);
    harness().advance(0.5f);
    EXPECT_EQ(m_strip->currentPage(), 2);
    EXPECT_EQ(stripX(), restingX(2) - 250);

    // A tap covers no distance, so it counts as a swipe below the threshold and slides the strip
    // back to the current page.
    harness().tap({400, 200});
    harness().advance(0.25f);
    EXPECT_EQ(stripX(), restingX(2));
}

TEST_F(PagingTest, MenuOnAPageTakesItsTouchWithoutScrolling) {
    int activations = 0;
    auto* page = engine::Layer::create();
    auto* item =
        engine::MenuItemSprite::create(engine::LayerColor::create({255, 0, 0, 255}, 100, 100),
                                       nullptr, [&](engine::MenuItem*) { ++activations; });
    item->setPosition(400, 240);
    auto* menu = engine::Menu::create({item});
    // With the menu at the origin of page 1, which itself rests at 0, the item's position is also
    // its place on the stage, where the touch goes down.
    menu->setPosition(0, 0);
    page->addChild(menu);
    m_strip = new CCScrollLayer();
    ASSERT_TRUE(m_strip->initWithLayers({page, engine::Layer::create()}, 380));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(m_strip.get());
    m_strip->release();
    engine::Director::instance().runWithScene(scene);
    harness().frame();

    harness().touchDown(0, {400, 240});
    // These 200 points are twice the swipe threshold, so a page that stays at 1 shows that the
    // menu kept the touch from the strip.
    harness().touchMove(0, {200, 240});
    harness().touchUp(0, {200, 240});
    harness().advance(0.25f);
    EXPECT_EQ(m_strip->currentPage(), 1);
    EXPECT_EQ(stripX(), 0);
    EXPECT_EQ(activations, 0);  // lifted off the item
}

TEST_F(PagingTest, LeavingTheStageDropsTheRegistrationUnlessTheOwnerRemovesIt) {
    for (const bool removedOutside : {false, true}) {
        runStrip(2);
        const engine::TouchDispatcher& dispatcher = engine::Director::instance().touchDispatcher();
        EXPECT_TRUE(dispatcher.hasDelegate(m_strip.get()));
        m_strip->setremovedOutside(removedOutside);
        engine::Director::instance().replaceScene(engine::Scene::create());
        harness().frame();
        EXPECT_FALSE(m_strip->isRunning());
        // With the flag false, leaving the stage ends the registration; with it true, the
        // registration outlives the stage and lasts until the strip is destroyed.
        EXPECT_EQ(dispatcher.hasDelegate(m_strip.get()), removedOutside) << removedOutside;
        // The address is kept for comparison and must not be dereferenced after the reset. A
        // delegate still listed at that point would leave the dispatcher with a dangling pointer.
        const engine::TouchDelegate* gone = m_strip.get();
        m_strip.reset();
        EXPECT_FALSE(dispatcher.hasDelegate(gone));
    }
}

TEST_F(PagingTest, RegisteredFromInitialisationAndMovesWaitForTheStage) {
    m_strip = new CCScrollLayer();
    m_strip->release();
    ASSERT_TRUE(m_strip->initWithLayers({engine::Layer::create(), engine::Layer::create()}, 380));
    // The strip registers in initWithLayers, before it has a parent, so a strip that is created
    // but not yet shown is already listed.
    EXPECT_TRUE(engine::Director::instance().touchDispatcher().hasDelegate(m_strip.get()));
    m_strip->moveToPage(2);
    // Half a second is longer than the slide, yet nothing moves: the action waits until the strip
    // enters a running scene, then plays from its start.
    harness().advance(0.5f);
    EXPECT_EQ(stripX(), 0);  // not on stage yet

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(m_strip.get());
    engine::Director::instance().runWithScene(scene);
    harness().advance(0.25f);
    EXPECT_EQ(stripX(), restingX(2));
}

}  // namespace
