// Hit marks and the expert mask.
#include <algorithm>
#include <filesystem>

#include "Mark.h"
#include "Mask.h"
#include "play_fixture.h"

namespace {

class MarkTest : public PlayTest {
  protected:
    // The base class has to set up first, because the harness and the director are used right
    // after it. The frame puts the scene on stage, so marks added later start their actions at
    // once.
    void SetUp() override {
        PlayTest::SetUp();
        m_scene = engine::Scene::create();
        engine::Director::instance().runWithScene(m_scene);
        harness().frame();
    }
    engine::Scene* m_scene = nullptr;
};

TEST_F(MarkTest, CrossPopsFadesFromHalfASecondAndIsGoneAfterOne) {
    Mark* cross = Mark::mark(false);
    cross->setPosition(200, 200);
    m_scene->addChild(cross, 1000);
    const engine::RefPtr<Mark> keep(cross);  // to look at it after it left

    EXPECT_EQ(cross->anchorPoint(), engine::Vec2(0.6f, 0.61f));
    EXPECT_EQ(cross->color(), engine::colors::kRed);
    EXPECT_EQ(cross->opacity(), 180);
    EXPECT_GE(cross->rotation(), 0);
    EXPECT_LE(cross->rotation(), 360);

    float peak = 0;
    // The peak is gathered frame by frame because the overshoot is over before the loop ends; the
    // final scale alone would show just the settled 2.
    for (int frame = 0; frame < 27; ++frame) {  // 0.45 s: the pop overshoots to three times
        harness().frame();
        peak = std::max(peak, cross->scale());
    }
    EXPECT_NEAR(peak, 3, 0.1);
    EXPECT_NEAR(cross->scale(), 2, 0.01);  // and settles at twice
    EXPECT_EQ(cross->opacity(), 180);
    harness().advance(0.3f);  // 0.75 s: half way through the fade
    // The fade runs from 0.5 s to 1 s, so at 0.75 s half of 180 is left. The tolerance of 12
    // allows for a frame or two of difference.
    EXPECT_NEAR(cross->opacity(), 90, 12);
    EXPECT_EQ(cross->parent(), m_scene);
    // This brings the total to 1.05 s, just past the end, when the cross removes itself from its
    // parent.
    harness().advance(0.3f);
    EXPECT_EQ(cross->parent(), nullptr);
}

TEST_F(MarkTest, TwoCrossesTurnIndependently) {
    Mark* first = Mark::mark(false);
    Mark* second = Mark::mark(false);
    EXPECT_NE(first->rotation(), second->rotation());
}

TEST_F(MarkTest, CircleStaysAndDoublesTheScaleItWasGiven) {
    Mark* circle = Mark::mark(true);
    // Set before the circle joins the scene, and different on each axis: the pop must multiply
    // what it finds, 0.25 to 0.5 and 0.5 to 1.0, and so keep the shape of the patch.
    circle->setScaleX(0.25f);
    circle->setScaleY(0.5f);
    m_scene->addChild(circle);
    EXPECT_EQ(circle->anchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(circle->rotation(), 0);
    EXPECT_EQ(circle->opacity(), 180);
    // Three times a cross's lifetime, to show that a circle does not remove itself.
    harness().advance(3);
    EXPECT_EQ(circle->parent(), m_scene);
    EXPECT_NEAR(circle->scaleX(), 0.5, 0.001);
    EXPECT_NEAR(circle->scaleY(), 1.0, 0.001);
}

TEST_F(MarkTest, MissingPictureStillGivesAMarkThatShowsNothing) {
    // Removed before the mark is made, so the picture is missing when the mark first asks for it.
    std::filesystem::remove(packagePath("cross.png"));
    const engine::RefPtr<Mark> cross(Mark::mark(false));
    ASSERT_TRUE(cross);
    m_scene->addChild(cross.get());
    EXPECT_EQ(cross->contentSize(), engine::Size());
    harness().advance(1.2f);
    EXPECT_EQ(cross->parent(), nullptr);  // and still goes by itself
}

class MaskTest : public PlayTest {};

TEST_F(MaskTest, BuildsAVeilWithARoundWindowInTheThemeColour) {
    Mask* mask = Mask::mask();
    const float r = kWindowSize / 2;
    EXPECT_EQ(mask->radius(), r);
    EXPECT_EQ(mask->position(), engine::Vec2(545, 305));
    ASSERT_EQ(mask->children().size(), 5u);
    // Four strips frame the square hole of side 2r in a 925-point square centred on the mask: top
    // and bottom at full width, left and right just as high as the hole. With r = 100 the top
    // strip runs from y 100 to 462.5. They meet without overlapping, since translucent layers
    // would look darker where they overlap.
    const engine::Rect expected[] = {{-462.5f, r, 925, 462.5f - r},
                                     {-462.5f, -462.5f, 925, 462.5f - r},
                                     {-462.5f, -r, 462.5f - r, 2 * r},
                                     {r, -r, 462.5f - r, 2 * r}};
    for (int i = 0; i < 4; ++i) {
        const engine::Node* piece = mask->children()[std::size_t(i)];
        EXPECT_EQ(piece->boundingBox(), expected[i]) << i;
        EXPECT_EQ(piece->color(), (engine::Color3B{233, 152, 166}));
        EXPECT_EQ(piece->opacity(), 178);
    }
    // The fifth child fills the hole exactly and shares the strips' opacity, so the veil looks
    // even up to the round window.
    const engine::Node* window = mask->children()[4];
    EXPECT_EQ(window->boundingBox(), engine::Rect(-r, -r, 2 * r, 2 * r));
    EXPECT_EQ(window->opacity(), 178);
}

TEST_F(MaskTest, WindowFollowsTheFingerInsideItsAreaAndRestsOutside) {
    startPhoto(GameModeMM, false, true);
    auto* mask = static_cast<Mask*>(screen()->getChildByTag(GameScene::kTagMask));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->zOrder(), 20);
    ASSERT_NE(screen()->getChildByTag(GameScene::kTagSnow), nullptr);

    harness().touchDown(0, {600, 200});  // the touch's beginning moves it at once
    // The mask's centre sits 50 points left of the finger and 70 above it: (600, 200) gives (550,
    // 270). The later positions follow the same offset.
    EXPECT_EQ(mask->position(), engine::Vec2(550, 270));
    harness().touchMove(0, {410, 50});  // the area's corner
    EXPECT_EQ(mask->position(), engine::Vec2(360, 120));
    // A finger outside the area leaves the mask at its last place instead of pulling it to the
    // nearest edge, and the same touch moves it again once back inside.
    harness().touchMove(0, {395, 100});  // into the gap: stays
    EXPECT_EQ(mask->position(), engine::Vec2(360, 120));
    harness().touchMove(0, {700, 0});  // the screen's bottom edge
    EXPECT_EQ(mask->position(), engine::Vec2(650, 70));
    harness().touchMove(0, {700, 430});  // above the photo: stays
    EXPECT_EQ(mask->position(), engine::Vec2(650, 70));
    harness().touchUp(0, {700, 430});
    EXPECT_EQ(manager()->getduration(), 0);  // the right photo never costs time under the mask
}

}  // namespace
