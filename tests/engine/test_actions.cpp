// Actions: timing, exact ends, composition, and the manager's lifetime rules.
#include <gtest/gtest.h>

#include <functional>

#include "engine/testing/harness.h"
#include "test_design.h"

using engine::Director;
using engine::Node;
using engine::Scene;
using engine::Vec2;
using engine::testing::Harness;

namespace {

// Each test that runs actions gives them to a node, steps time through the harness and then reads
// the node's state. The fixture supplies a running scene with one child node. Two table-driven
// suites check values at the halfway point and the end, and the exact frame on which an action
// finishes. The other tests cover easing, time carried over inside sequences and repeats, removal
// during an update, nodes off stage and the ripple grid.
class ActionsTest : public ::testing::Test {
  protected:
    ActionsTest() {
        m_scene = Scene::create();
        Director::instance().runWithScene(m_scene);
        m_node = Node::create();
        // The node has to be under the running scene, because the actions of a node off stage stay
        // paused.
        m_scene->addChild(m_node);
    }
    Harness m_harness{kTestDesign};
    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
};

struct EndCase {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A function rather than a finished action: the table is built before any fixture exists, and
    // the action is wanted only once the harness is up.
    std::function<engine::ActionInterval*()> make;
    std::function<float(const Node&)> read;
    float halfway;
    float end;
};

class ActionEnds : public ActionsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ActionEnds, ReachHalfwayThenTheirEnd) {
    const EndCase& c = GetParam();
    // The expected numbers in the table rest on these start values. MoveTo goes from x 10 to 110
    // and so passes 60; ScaleBy 3 takes scale 2 to 6 through 4.
    m_node->setPosition(10, 20);
    m_node->setRotation(350);
    m_node->setOpacity(200);
    m_node->setScale(2);
    m_node->runAction(c.make());
    m_harness.advance(0.5f);
    EXPECT_NEAR(c.read(*m_node), c.halfway, 1e-3) << c.name;
    // 1.1 s in total, past the one-second duration, so the check below also shows that the extra
    // 0.1 s does not carry the value beyond its end.
    m_harness.advance(0.6f);
    EXPECT_FLOAT_EQ(c.read(*m_node), c.end) << c.name;
    // A finished action has to leave the node without being stopped by hand.
    EXPECT_EQ(m_node->numberOfRunningActions(), 0) << c.name;
}

// RotateBy does not wrap: 350 + 90 stays 440. RotateTo reads 0 at halfway, which means it counts
// from -10 up to 10.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionEnds,
    ::testing::Values(EndCase{"MoveTo",
                              [] {
                                  return engine::MoveTo::create(1, {110, 0});
                              },
                              [](const Node& n) { return n.position().x; }, 60, 110},
                      EndCase{"MoveBy",
                              [] {
                                  return engine::MoveBy::create(1, {0, -40});
                              },
                              [](const Node& n) { return n.position().y; }, 0, -20},
                      EndCase{"ScaleTo", [] { return engine::ScaleTo::create(1, 1); },
                              [](const Node& n) { return n.scaleY(); }, 1.5f, 1},
                      EndCase{"ScaleBy", [] { return engine::ScaleBy::create(1, 3); },
                              [](const Node& n) { return n.scaleX(); }, 4, 6},
                      EndCase{"FadeOut", [] { return engine::FadeOut::create(1); },
                              [](const Node& n) { return float(n.opacity()); }, 100, 0},
                      EndCase{"RotateBy", [] { return engine::RotateBy::create(1, 90); },
                              [](const Node& n) { return n.rotation(); }, 395, 440},
                      // 350 to 10 goes the short way, through 360.
                      EndCase{"RotateTo", [] { return engine::RotateTo::create(1, 10); },
                              [](const Node& n) { return n.rotation(); }, 0, 10}),
    [](const auto& param) { return std::string(param.param.name); });

struct LastFrameCase {
    const char* name;
    std::function<engine::Action*()> make;
    int lastFrame;  // at 60 frames a second
};

class ActionLastFrame : public ActionsTest, public ::testing::WithParamInterface<LastFrameCase> {};

// Frame times summed in floats fall short of the duration by a few ulps.
TEST_P(ActionLastFrame, EndsOnTheFrameItsDurationFills) {
    const LastFrameCase& c = GetParam();
    m_node->runAction(c.make());
    int frame = 0;
    // The limit keeps an action that never ends from hanging the test; the frame count is then 200
    // and fails the comparison.
    while (m_node->numberOfRunningActions() > 0 && frame < 200) {
        m_harness.frame();
        ++frame;
    }
    // Sixty steps of 1/60 s may add up to slightly less than 1. Without some tolerance in the
    // action the move would end on frame 61, not 60.
    EXPECT_EQ(frame, c.lastFrame) << c.name;
}

// The last frame is the duration times 60: 1.3 s gives 78. The two halves give 30 + 30, so the
// change from one to the next must not cost a frame.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionLastFrame,
    ::testing::Values(
        LastFrameCase{"OneSecond",
                      [] {
                          return engine::MoveBy::create(1, {10, 0});
                      },
                      60},
        LastFrameCase{
            "ElasticOfOnePointThree",
            [] { return engine::EaseElasticOut::create(engine::ScaleTo::create(1.3f, 2)); }, 78},
        LastFrameCase{"TwoHalvesInSequence",
                      [] {
                          return engine::Sequence::create(
                              {engine::FadeTo::create(0.5f, 0), engine::FadeTo::create(0.5f, 255)});
                      },
                      60}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ActionsTest, PulseReturnsToItsStartScale) {
    m_node->setScale(0.8f);
    // The second ScaleBy has to start from the scale the first one reached: 0.8 * 1.5 = 1.2, and
    // 1.2 * 0.6666667 is back at 0.8.
    m_node->runAction(engine::Sequence::create(
        {engine::ScaleBy::create(0.1f, 1.5f), engine::ScaleBy::create(0.1f, 0.6666667f)}));
    m_harness.advance(0.5f);
    EXPECT_NEAR(m_node->scaleX(), 0.8f, 1e-5);
    EXPECT_NEAR(m_node->scaleY(), 0.8f, 1e-5);
}

TEST_F(ActionsTest, ElasticOutOvershootsThenEndsExactlyAtItsTarget) {
    // Uneven fractions, so that start plus distance may round to something other than the target.
    // The exact comparison at the end passes only if the node lands on the target itself.
    const Vec2 target(123.456f, 78.9f);
    m_node->setPosition(1.1f, 2.2f);
    m_node->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(1, target)));
    float furthest = 0;
    // 70 frames run past the 60 of the action, so both the overshoot and the final position are
    // seen.
    for (int i = 0; i < 70; ++i) {
        m_harness.frame();
        furthest = std::max(furthest, m_node->position().x);
    }
    EXPECT_GT(furthest, target.x);
    EXPECT_EQ(m_node->position(), target);
}

TEST_F(ActionsTest, EasingFunctionsStartAndEndInPlace) {
    // elasticOut has to hit both ends exactly, while backOut is allowed a rounding error of 1e-6.
    EXPECT_EQ(engine::easing::elasticOut(0, 0.3f), 0);
    EXPECT_EQ(engine::easing::elasticOut(1, 0.3f), 1);
    EXPECT_NEAR(engine::easing::backOut(0), 0, 1e-6);
    EXPECT_NEAR(engine::easing::backOut(1), 1, 1e-6);
    EXPECT_GT(engine::easing::backOut(0.7f), 1);  // the overshoot
}

// A zero duration must not lead to a division by zero: one frame is enough to reach the target and
// finish.
TEST_F(ActionsTest, ZeroDurationFinishesAtOnce) {
    m_node->runAction(engine::MoveTo::create(0, {50, 60}));
    m_harness.frame();
    EXPECT_EQ(m_node->position(), Vec2(50, 60));
    EXPECT_EQ(m_node->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, SequenceRunsInOrderCarryingTimeOver) {
    std::vector<std::string> calls;
    m_node->runAction(engine::Sequence::create(
        {engine::CallFunc::create([&] { calls.push_back("first"); }),
         engine::MoveBy::create(0.5f, {100, 0}), engine::Hide::create(),
         engine::CallFunc::create([&] { calls.push_back("after move"); }),
         engine::DelayTime::create(0.25f), engine::Place::create({7, 8}), engine::Show::create()}));
    m_harness.frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // The first call takes no time, so the move gets the whole 0.1 s: a fifth of 0.5 s, and 20 of
    // 100.
    EXPECT_NEAR(m_node->position().x, 20, 1e-3);
    m_harness.frame(0.5f);  // ends the move, runs the instants, 0.1 s into the delay
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "after move"}));
    EXPECT_FALSE(m_node->isVisible());
    EXPECT_EQ(m_node->position(), Vec2(100, 0));
    // The delay stands at 0.1 s and needs 0.25, so 0.2 more ends it and Place and Show run in the
    // same frame.
    m_harness.frame(0.2f);
    EXPECT_EQ(m_node->position(), Vec2(7, 8));
    EXPECT_TRUE(m_node->isVisible());
    EXPECT_EQ(m_node->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RepeatForeverRestartsWithTheExtraTime) {
    int rounds = 0;
    m_node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(0.25f), engine::CallFunc::create([&] { ++rounds; })})));
    // Eight steps of 0.125 s make exactly 1 s, which is four rounds of 0.25 s.
    m_harness.frames(8, 0.125f);  // binary fractions: no rounding at the round ends
    EXPECT_EQ(rounds, 4);
    // Two rounds use 0.5 s, and the remaining 0.1 s goes into the next delay.
    m_harness.frame(0.6f);  // two more rounds fit in one long frame
    EXPECT_EQ(rounds, 6);
    EXPECT_EQ(m_node->numberOfRunningActions(), 1);
}

TEST_F(ActionsTest, RemoveSelfAndStoppingFromInsideAnUpdateAreSafe) {
    // The extra reference keeps the node alive after it has removed itself, so that it can still
    // be examined.
    engine::RefPtr<Node> doomed(Node::create());
    m_scene->addChild(doomed.get());
    doomed->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f), engine::RemoveSelf::create(),
         engine::CallFunc::create([] { ADD_FAILURE() << "ran after removal"; })}));
    // Stops itself and the move added after it while the actions are being updated. The x of 0
    // below shows that the move did not get even one step.
    m_node->runAction(engine::CallFunc::create([this] { m_node->stopAllActions(); }));
    m_node->runAction(engine::MoveBy::create(1, {10, 0}));
    m_harness.advance(0.2f);
    EXPECT_EQ(doomed->parent(), nullptr);
    EXPECT_EQ(doomed->numberOfRunningActions(), 0);
    EXPECT_EQ(m_node->numberOfRunningActions(), 0);
    EXPECT_EQ(m_node->position().x, 0);
}

TEST_F(ActionsTest, OffStageActionsWaitPausedAndKeepNoNodeAliveOnTheirOwn) {
    int destroyed = 0;
    struct Counted : Node {
        int* counter = nullptr;
        ~Counted() override { ++*counter; }
    };
    auto counted = [&] {
        auto* node = engine::createAutoreleased<Counted>();
        node->counter = &destroyed;
        node->runAction(engine::MoveBy::create(0.5f, {10, 0}));
        return node;
    };
    counted();  // never reaches the stage, and nothing holds it
    // Nothing but the autorelease held the node. Its destruction here shows that a registered
    // action does not keep its node alive.
    m_harness.frame();
    EXPECT_EQ(destroyed, 1);

    // The reference is taken before the next frame, so this node outlives the release that
    // destroyed the first one.
    engine::RefPtr<Counted> held(counted());
    m_harness.frames(3);
    EXPECT_EQ(held->position().x, 0);  // paused off stage
    m_scene->addChild(held.get());
    // Half of the 0.5 s move gives 5. The three frames spent off stage do not count towards it.
    m_harness.advance(0.25f);
    EXPECT_NEAR(held->position().x, 5, 1e-3);
    held->removeFromParent(false);  // no clean-up: paused, not stopped
    m_harness.frames(2);
    EXPECT_NEAR(held->position().x, 5, 1e-3);
    EXPECT_EQ(held->numberOfRunningActions(), 1);
    EXPECT_EQ(destroyed, 1);
    // The move is still registered, yet dropping the last reference destroys the node.
    held.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ActionsTest, RippleLiftsVerticesInsideItsRadiusAndStopGridRemovesTheGrid) {
    m_node->runAction(engine::Sequence::create(
        {engine::Ripple3D::create(1, {8, 6}, {400, 240}, 200, 2, 30), engine::StopGrid::create()}));
    m_harness.advance(0.3f);
    engine::GridEffect* grid = m_node->grid();
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columns(), 8);
    EXPECT_EQ(grid->rows(), 6);
    // Eight columns have nine vertices across, 0 to 8, so the last one lies at x = 800 and each
    // cell is 100 wide.
    EXPECT_EQ(grid->vertex(8, 6).x, 800);
    EXPECT_EQ(grid->vertex(0, 0).z, 0);  // outside the radius
    // Vertex (4, 3) lies at the ripple's centre, whereas (0, 0) is about 466 away, well beyond the
    // radius of 200.
    EXPECT_NE(grid->vertex(4, 3).z, 0);  // the centre moves
    EXPECT_LE(std::abs(grid->vertex(4, 3).z), 30);
    // 1.3 s in total: the one-second ripple ends and StopGrid follows. The grid pointer read
    // earlier must not be used after this.
    m_harness.advance(1);
    EXPECT_EQ(m_node->grid(), nullptr);
}

}  // namespace
