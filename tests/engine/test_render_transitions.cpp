// The ready-made transitions: how long they last, the hooks they call and what they show.
#include <functional>

#include "render_support.h"

namespace render_test {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

// A scene of one flat colour that writes its hooks to a shared list. Both scenes of a transition
// write to the same list, so the order of the entries shows the order of the calls between them.
class HookScene : public Scene {
  public:
    // Shared: the scenes outlive the test body until the director is torn down.
    using Hooks = std::shared_ptr<std::vector<std::string>>;
    static HookScene* create(const std::string& name, Color4B colour, Hooks hooks) {
        auto* scene = createAutoreleased<HookScene>();
        scene->m_name = name;
        scene->m_hooks = hooks;
        // The picture covers the whole design, so any point of a frame tells by its colour which
        // scene is visible there.
        scene->addChild(spriteOf(solidImage(800, 480, colour), Vec2(400, 240)));
        return scene;
    }
    void onEnter() override {
        // The base class runs first in each hook, and the entry is written after its work is done.
        Scene::onEnter();
        m_hooks->push_back(m_name + " enter");
    }
    void onEntranceFinished() override {
        Scene::onEntranceFinished();
        m_hooks->push_back(m_name + " finished");
    }
    void onExit() override {
        Scene::onExit();
        m_hooks->push_back(m_name + " exit");
    }

  private:
    std::string m_name;
    Hooks m_hooks;
};

struct TransitionCase {
    const char* name;
    // Takes the duration and the incoming scene. Each factory returns its own transition type, and
    // the function type turns them all into a Scene pointer so the cases fit in one table.
    std::function<Scene*(float, Scene*)> make;
    /// What the frame halfway through shows (old scene red, new one green).
    std::function<void(const Image&)> expectHalfway;
};

void PrintTo(const TransitionCase& test, std::ostream* out) {
    *out << test.name;
}

class TransitionTest : public RenderTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, LastsItsDurationAndCallsTheHooksInOrder) {
    const auto hooks = std::make_shared<std::vector<std::string>>();
    Director& director = Director::instance();
    HookScene* outgoing = HookScene::create("old", kRed, hooks);
    director.replaceScene(outgoing);
    m_harness.frame();
    // The old scene has entered by now and written its own entries. Clearing them leaves a list
    // that holds just what the transition causes.
    hooks->clear();

    HookScene* incoming = HookScene::create("new", kGreen, hooks);
    // The transition is itself a scene that wraps the incoming one. It is the running scene until
    // it ends, which is why the test later compares runningScene with incoming.
    director.replaceScene(GetParam().make(1.0f, incoming));
    m_harness.frame();
    // The new scene enters at the start, since it is drawn during the transition. The old one has
    // not left yet, as it is still visible too.
    EXPECT_EQ(*hooks, std::vector<std::string>{"new enter"});

    m_harness.advance(0.5f);
    GetParam().expectHalfway(drawFrame());
    // The steps add up to 0.9 s and then 1.05 s, so the end at 1 s falls between the two checks
    // with some room for the single frames in between.
    m_harness.advance(0.4f);
    EXPECT_NE(director.runningScene(), incoming) << "still under way after 0.9 s of 1";
    EXPECT_EQ(*hooks, std::vector<std::string>{"new enter"});

    m_harness.advance(0.15f);
    EXPECT_EQ(director.runningScene(), incoming);
    // The old scene must leave before the new one hears that its entrance is finished, so code in
    // that hook can count on the old scene being gone.
    EXPECT_EQ(*hooks, (std::vector<std::string>{"new enter", "old exit", "new finished"}));
    EXPECT_TRUE(near(colorAtDesign(drawFrame(), 400, 240), kGreen));
}

// Coordinates go into the message because a case calls this for several points, and a failure
// would otherwise not say which one was wrong.
void expectColour(const Image& frame, float x, float y, Color4B colour) {
    EXPECT_TRUE(near(colorAtDesign(frame, x, y), colour, 8)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Render, TransitionTest,
    ::testing::Values(
        TransitionCase{"SlideInL",
                       [](float d, Scene* s) { return TransitionSlideInL::create(d, s); },
                       [](const Image& frame) {
                           // The samples at 100 and 700 lie far to either side of the middle, so
                           // the exact place of the seam between the scenes does not matter.
                           expectColour(frame, 100, 240, kGreen);
                           expectColour(frame, 700, 240, kRed);
                       }},
        TransitionCase{"SlideInR",
                       [](float d, Scene* s) { return TransitionSlideInR::create(d, s); },
                       [](const Image& frame) {
                           expectColour(frame, 100, 240, kRed);
                           expectColour(frame, 700, 240, kGreen);
                       }},
        TransitionCase{"Fade", [](float d, Scene* s) { return TransitionFade::create(d, s); },
                       [](const Image& frame) {
                           const Color4B c = colorAtDesign(frame, 400, 240);
                           // The two channels are added as int, so 255 + 255 gives 510 and cannot
                           // wrap round to a small value that would pass.
                           EXPECT_LT(c.r + c.g, 30) << "the colour covers everything halfway";
                       }},
        TransitionCase{"PageTurn",
                       [](float d, Scene* s) { return TransitionPageTurn::create(d, s); },
                       [](const Image& frame) {
                           // The page lifts from the bottom right, so the new scene shows in that
                           // corner first while the top left still holds the old page. Shading may
                           // darken its red, but no green may come through.
                           expectColour(frame, 790, 10, kGreen);
                           // The old page, its face or its shaded back.
                           EXPECT_GT(colorAtDesign(frame, 10, 470).r, 150);
                           EXPECT_EQ(colorAtDesign(frame, 10, 470).g, 0);
                       }},
        TransitionCase{"PageTurnBackwards",
                       [](float d, Scene* s) { return TransitionPageTurn::create(d, s, true); },
                       [](const Image& frame) {
                           // Backwards, the new scene is the page being laid down. It has reached
                           // the top left by halfway, and the bottom right still shows the old
                           // scene.
                           expectColour(frame, 790, 10, kRed);
                           EXPECT_GT(colorAtDesign(frame, 10, 470).g, 150);
                           EXPECT_EQ(colorAtDesign(frame, 10, 470).r, 0);
                       }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, FadeDarkensTheOldSceneInItsFirstHalf) {
    const auto hooks = std::make_shared<std::vector<std::string>>();
    Director::instance().replaceScene(HookScene::create("old", kRed, hooks));
    m_harness.frame();
    Director::instance().replaceScene(
        TransitionFade::create(2.0f, HookScene::create("new", kGreen, hooks)));
    m_harness.frame();
    m_harness.advance(0.5f);
    const Color4B quarter = colorAtDesign(drawFrame(), 400, 240);
    // The fade lasts 2 s, so 0.5 s is halfway through its first half: red is down to about 255 / 2
    // = 128. The margin of 20 allows for the extra frames.
    EXPECT_NEAR(quarter.r, 128, 20);
    EXPECT_EQ(quarter.g, 0);
    m_harness.advance(1.0f);
    const Color4B threeQuarters = colorAtDesign(drawFrame(), 400, 240);
    // At 1.5 s the new scene is half lit in its turn. The old one must be fully gone, as the two
    // halves meet in the covering colour and never mix.
    EXPECT_EQ(threeQuarters.r, 0);
    EXPECT_NEAR(threeQuarters.g, 128, 20);
}

}  // namespace
}  // namespace render_test
