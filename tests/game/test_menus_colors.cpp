// Theme-colour swatches: what a touch claims, what it stores and which screen it rebuilds.
#include "ColorButton.h"
#include "ColorLayer.h"
#include "ColorLayer2.h"
#include "GameApplication.h"
#include "GameSelectionScene.h"
#include "MainScene.h"
#include "engine/input/touch.h"
#include "engine/nodes/layer_color.h"
#include "menu_screens_fixture.h"

namespace {

// Runs a menu screen with its row of colour swatches, touches one and follows the effect: the
// colour stored through Helper, the click, the page turn and the background of the rebuilt screen.
// During the page turn the running scene is the transition, so checks on the new screen's
// background and swatches come after settleTransition. The theme colour, the swatches' return
// target and the touch dispatcher are shared state, which is why SetUp gives the colour a known
// value before a screen is built.
class ColorSwatchTest : public MenuScreensTest {
  protected:
    // The colour 1, 2, 3 differs from those the tests pick, so a touch that stored nothing can be
    // told from one that did. The sound record is cleared so that click counts start at 0.
    void SetUp() override {
        MenuScreensTest::SetUp();
        Helper::setThemeColorWithRGB(1, 2, 3);
        engine::Audio::instance().clearRecord();
    }

    // Collects the swatches in the order the search finds them, which the tests take as left to
    // right. The pointers are not owning and are good only while their screen lives, so the row
    // has to be fetched again after a rebuild.
    std::vector<ColorButton*> swatches() const {
        std::vector<ColorButton*> found;
        for (engine::Node* node : m_harness->findAllByClass("ColorButton")) {
            found.push_back(static_cast<ColorButton*>(node));
        }
        return found;
    }
    bool pageTurning() const {
        return dynamic_cast<engine::TransitionPageTurn*>(m_harness->runningScene()) != nullptr;
    }
    static engine::Color3B swatchColor(ColorButton* swatch) { return swatch->getbutton()->color(); }
    // Looks for the colour layer below BGLayer, not in the whole tree, because other LayerColor
    // nodes may be on the screen. Call it on a settled screen, so that the layer found belongs to
    // the new one and not to the one leaving.
    engine::Color3B background() const {
        auto* layer = m_harness->findByClass("BGLayer");
        return m_harness->findByClass("LayerColor", layer)->color();
    }
};

TEST_F(ColorSwatchTest, RowPlacesTenSquaresWithWhiteRims) {
    runScreen(MainScene::scene());
    const std::vector<ColorButton*> row = swatches();
    ASSERT_EQ(row.size(), 10u);
    EXPECT_EQ(swatchColor(row[0]), (engine::Color3B{233, 152, 166}));
    EXPECT_EQ(swatchColor(row[9]), (engine::Color3B{168, 0, 255}));
    for (std::size_t k = 0; k < row.size(); ++k) {
        SCOPED_TRACE(k);
        // The squares are 40 wide and start every 60 points: the first at x = 40, the tenth at 40
        // + 60 * 9 = 580.
        const float x = 40 + 60 * float(k);
        // The swatch node itself stays at the origin and its square and rim carry the offset, so
        // positions have to be compared through world boxes.
        EXPECT_EQ(row[k]->position(), engine::Vec2(0, 0));
        EXPECT_EQ(row[k]->getbutton()->worldBoundingBox(), engine::Rect(x, 14, 40, 40));
        // The rim is a larger white square reaching 2 points past the colour on each side: 40 + 2
        // + 2 = 44.
        EXPECT_EQ(row[k]->getborder()->worldBoundingBox(), engine::Rect(x - 2, 12, 44, 44));
        EXPECT_EQ(row[k]->getborder()->color(), engine::colors::kWhite);
    }
}

// A touch point and whether a swatch should take it; the name labels the generated test.
struct TouchCase {
    const char* name;
    engine::Vec2 point;
    bool claimed;
};

class SwatchTouchTest : public ColorSwatchTest, public ::testing::WithParamInterface<TouchCase> {};

// Widening a 40-point square to 55 adds 7.5 points on each side, so x = 93 is taken and x = 92 is
// not. The areas of swatches 2 and 3 end at 147.5 and begin at 152.5, so a touch at 150 belongs to
// neither.
TEST_P(SwatchTouchTest, TheColourSquareAndTheThumbsAreaAroundItTakeTheTouch) {
    engine::setMinimumTouchSize(GameApplication::kLeastTouchArea);
    runScreen(MainScene::scene());
    // The finger goes down and is not lifted: storing, clicking and turning the page must all
    // happen on the touch itself.
    harness().touchDown(0, GetParam().point);
    if (GetParam().claimed) {
        // This is the second swatch's colour, so the check also rules out that a neighbour took
        // the touch.
        EXPECT_EQ(Helper::getCurrentThemeColor3B(), (engine::Color3B{147, 180, 45}));
        EXPECT_EQ(effectCount("click.mp3"), 1);
        EXPECT_TRUE(pageTurning());
        EXPECT_EQ(runningClass(), "MainScene");
    } else {
        EXPECT_EQ(Helper::getCurrentThemeColor3B(), (engine::Color3B{1, 2, 3}));
        EXPECT_EQ(effectCount("click.mp3"), 0);
        EXPECT_FALSE(pageTurning());
    }
}

// Swatch 2's square spans x 100..140, y 14..54, its rim 2 points wide; the 55-point touch
// area around it x 92.5..147.5, y 6.5..61.5, the next swatch's from 152.5.
INSTANTIATE_TEST_SUITE_P(Cases, SwatchTouchTest,
                         ::testing::Values(TouchCase{"Middle", {120, 34}, true},
                                           TouchCase{"TopRightCorner", {140, 54}, true},
                                           TouchCase{"LeftRim", {99, 34}, true},
                                           TouchCase{"AreaLeftEdge", {93, 34}, true},
                                           TouchCase{"AreaBottomRightCorner", {147, 7}, true},
                                           TouchCase{"BeyondTheArea", {92, 34}, false},
                                           TouchCase{"BelowTheArea", {120, 6}, false},
                                           TouchCase{"GapAfter", {150, 34}, false}),
                         CaseName());

TEST_F(ColorSwatchTest, ColourInUseStillStoresAndRebuilds) {
    // The first swatch's own colour, set before the screen is built. Choosing it again must not be
    // skipped as no change.
    Helper::setThemeColorWithRGB(233, 152, 166);
    runScreen(MainScene::scene());
    // The middle of the first swatch, which spans x 40..80 and y 14..54.
    harness().tap({60, 34});
    EXPECT_TRUE(pageTurning());
    settleTransition();
    EXPECT_EQ(runningClass(), "MainScene");
    EXPECT_EQ(background(), (engine::Color3B{233, 152, 166}));
}

TEST_F(ColorSwatchTest, RandomSwatchStoresItsColourAndComesBackWithNewOnes) {
    runScreen(GameSelectionScene::scene());
    std::vector<ColorButton*> row = swatches();
    ASSERT_EQ(row.size(), 10u);
    EXPECT_EQ(swatchColor(row[0]), (engine::Color3B{50, 50, 150}));
    EXPECT_EQ(swatchColor(row[7]), (engine::Color3B{0, 0, 0}));
    // The colours are kept as copies, because the tap below replaces the screen and the swatches
    // in row go with it.
    const engine::Color3B shown9 = swatchColor(row[8]);
    const engine::Color3B shown10 = swatchColor(row[9]);
    // The last two swatches get random colours, so a range of 50 to 200 per channel is checked in
    // place of fixed values.
    for (engine::Color3B c : {shown9, shown10}) {
        for (int channel : {c.r, c.g, c.b}) {
            EXPECT_GE(channel, 50);
            EXPECT_LE(channel, 200);
        }
    }

    // The ninth swatch starts at 40 + 60 * 8 = 520, and 20 more is its middle.
    harness().tap({520 + 20, 34});
    EXPECT_EQ(Helper::getCurrentThemeColor3B(), shown9);
    EXPECT_TRUE(pageTurning());
    settleTransition();
    ASSERT_EQ(runningClass(), "GameSelectionScene");
    EXPECT_EQ(background(), shown9);
    // The rebuilt screen has swatches of its own; the earlier pointers belong to the screen that
    // has left.
    row = swatches();
    ASSERT_EQ(row.size(), 10u);
    EXPECT_NE(swatchColor(row[8]), shown9);
    EXPECT_NE(swatchColor(row[9]), shown10);
}

TEST_F(ColorSwatchTest, SwatchTakesTouchesFromTheEndOfTheEntranceUntilItLeaves) {
    runScreen(MainScene::scene());
    ColorButton* old = swatches().front();
    engine::TouchDispatcher& dispatcher = engine::Director::instance().touchDispatcher();
    EXPECT_TRUE(dispatcher.hasDelegate(old));
    harness().tap({120, 34});
    // While the page turns the transition is the running scene and holds the incoming screen,
    // whose swatches must not be registered for touches yet.
    auto* turn = dynamic_cast<engine::TransitionScene*>(harness().runningScene());
    ASSERT_NE(turn, nullptr);
    auto* incoming = harness().findByClass("ColorButton", turn->incomingScene());
    ASSERT_NE(incoming, nullptr);
    EXPECT_FALSE(dispatcher.hasDelegate(static_cast<ColorButton*>(incoming)));
    // Keeps the old swatch alive past its screen, so that the dispatcher is asked about this
    // object and not about a freed address that a new node might have taken.
    engine::RefPtr<engine::Node> keepOld(old);
    settleTransition();
    EXPECT_FALSE(dispatcher.hasDelegate(old));
    EXPECT_TRUE(dispatcher.hasDelegate(static_cast<ColorButton*>(incoming)));
}

TEST_F(ColorSwatchTest, ReturnTargetOtherThanModeSelectionLeadsToTheMainMenu) {
    runScreen(GameSelectionScene::scene());
    // The target is static and so shared by all swatches. It is set after the screen runs, so that
    // this is the value in force when the tap comes.
    ColorButton::setTargetSceneToReturnTo(TargetSceneVSConfig);
    harness().tap({60, 34});
    EXPECT_TRUE(pageTurning());
    // The tap was made on the mode selection, yet the main menu follows: the target decides, not
    // the screen that was showing.
    EXPECT_EQ(runningClass(), "MainScene");
}

}  // namespace
