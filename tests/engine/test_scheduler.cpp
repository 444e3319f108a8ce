// Timers: firing rule, re-scheduling, changes from inside callbacks, node timers on and off
// stage versus director-level timers.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "test_design.h"

using engine::Director;
using engine::Node;
using engine::Scene;
using engine::Scheduler;
using engine::testing::Harness;

namespace {

// One row of the table: the timer's interval, how long the scheduler is run in frames of 1/60 s,
// and the ticks expected from it.
struct FiringCase {
    float interval;
    float seconds;
    int ticks;
};

class SchedulerFiring : public ::testing::TestWithParam<FiringCase> {};

TEST_P(SchedulerFiring, TicksOncePerIntervalAtMostOncePerFrame) {
    const FiringCase c = GetParam();
    Scheduler scheduler;
    int ticks = 0;
    // A timer is identified by an address together with a name. The value stored here does not
    // matter, but the variable must keep its address while the timer exists.
    const int key = 0;
    scheduler.schedule(
        &key, "tick", [&](float) { ++ticks; }, c.interval);
    // Rounding keeps a product that falls just under a whole number from losing a frame: 0.2 s has
    // to give 12 frames, not 11.
    const int frames = static_cast<int>(std::lround(c.seconds * 60));
    for (int i = 0; i < frames; ++i) scheduler.update(1.0f / 60);
    EXPECT_EQ(ticks, c.ticks);
}

// An interval of 0.001 s is due 1000 times in a second but ticks 60 times, once for each frame.
// The run of 180 s takes 10800 steps, enough for a small loss in each to cost a tick.
INSTANTIATE_TEST_SUITE_P(Intervals, SchedulerFiring,
                         ::testing::Values(FiringCase{1.0f, 180, 180},  // no lost ticks
                                           FiringCase{0.001f, 1, 60},   // capped: once a frame
                                           FiringCase{0.0f, 1, 60},     // every frame
                                           FiringCase{0.5f, 10, 20}, FiringCase{0.25f, 0.2f, 0}));

TEST(Scheduler, RemainderCarriesOverCappedAtOneInterval) {
    Scheduler scheduler;
    std::vector<float> fired;
    const int key = 0;
    scheduler.schedule(
        &key, "t", [&](float elapsed) { fired.push_back(elapsed); }, 1.0f);
    scheduler.update(3.5f);  // a long stall: one tick, 1 s carried (not 2.5 s)
    scheduler.update(0.1f);  // 1.1 s since: ticks again
    scheduler.update(0.1f);  // 0.1 + 0.1 = 0.2 s: quiet
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_FLOAT_EQ(fired[0], 3.5f);
    // The callback is told the carried time as well: the 1 s kept from the stall plus the 0.1 s of
    // this frame, although just 0.1 s passed between the two ticks.
    EXPECT_NEAR(fired[1], 1.1f, 1e-5);
}

TEST(Scheduler, RescheduleKeepsOneRegistrationWithTheNewInterval) {
    Scheduler scheduler;
    int first = 0, second = 0;
    const int key = 0;
    scheduler.schedule(
        &key, "t", [&](float) { ++first; }, 0);
    scheduler.schedule(
        &key, "t", [&](float) { ++second; }, 0.5f);
    for (int i = 0; i < 60; ++i) scheduler.update(1.0f / 60);
    // The second call uses the same address and name, so it replaces the callback before the first
    // one ever ran. With the new interval of 0.5 s, one second gives two ticks.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST(Scheduler, CallbacksMayChangeTimersSafely) {
    Scheduler scheduler;
    // Two variables give two addresses, so the timers belong to two different owners.
    const int a = 0, b = 0;
    int selfTicks = 0, otherTicks = 0, addedTicks = 0, rescheduledTicks = 0;
    scheduler.schedule(
        &a, "self",
        [&](float) {
            ++selfTicks;
            // The first timer changes the list while the scheduler is walking through it: it
            // removes itself, removes one whose turn is still to come and adds a new one.
            scheduler.unschedule(&a, "self");
            scheduler.unschedule(&b, "other");
            scheduler.schedule(
                &b, "added", [&](float) { ++addedTicks; }, 0);
        },
        0);
    scheduler.schedule(
        &b, "other", [&](float) { ++otherTicks; }, 0);
    scheduler.schedule(
        &b, "again",
        [&](float) {
            ++rescheduledTicks;
            // Replaces the running callback from inside it.
            scheduler.schedule(
                &b, "again", [&](float) { rescheduledTicks += 100; }, 0);
        },
        0);
    scheduler.update(0.1f);
    EXPECT_EQ(selfTicks, 1);
    EXPECT_EQ(otherTicks, 0);  // removed before its turn
    EXPECT_EQ(addedTicks, 0);  // added during the update: starts next frame
    // The replacement made inside the callback must wait for the next update. If it ran in this
    // one, the count would already be 101.
    EXPECT_EQ(rescheduledTicks, 1);
    scheduler.update(0.1f);
    EXPECT_EQ(selfTicks, 1);
    EXPECT_EQ(addedTicks, 1);
    // The second update runs the replacement and not the old callback: 1 + 100 = 101.
    EXPECT_EQ(rescheduledTicks, 101);
    EXPECT_FALSE(scheduler.isScheduled(&a, "self"));
    EXPECT_TRUE(scheduler.isScheduled(&b, "added"));
}

TEST(NodeTimers, RunOnlyWhileTheNodeIsOnStage) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    // The reference keeps the node alive while it has no parent, both before it is added and
    // between its two stays on the stage.
    engine::RefPtr<Node> node(Node::create());
    int ticks = 0;
    node->schedule(
        "tick", [&](float) { ++ticks; }, 0);
    harness.frames(3);
    EXPECT_EQ(ticks, 0);  // not on stage yet
    scene->addChild(node.get());
    harness.frames(3);
    EXPECT_EQ(ticks, 3);
    // Passing false takes the node off the stage without cleanup. Its timer is kept but stands
    // still, so the count stays at 3 and goes on to 6 once the node is back.
    node->removeFromParent(false);
    harness.frames(3);
    EXPECT_EQ(ticks, 3);
    scene->addChild(node.get());
    harness.frames(3);
    EXPECT_EQ(ticks, 6);
    node->removeFromParent(true);  // cleanup: stopped for good
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST(NodeTimers, DirectorLevelTimersIgnoreTheStage) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    engine::RefPtr<Node> neverOnStage(Node::create());
    engine::RefPtr<Node> leaves(Node::create());
    scene->addChild(leaves.get());
    int neverTicks = 0, leavesTicks = 0;
    Scheduler& scheduler = Director::instance().scheduler();
    // The node serves merely as the key here. Registered directly with the scheduler, the timer
    // does not depend on the node's place in the scene, so both counts reach 2 + 2 = 4.
    scheduler.schedule(
        neverOnStage.get(), "t", [&](float) { ++neverTicks; }, 0);
    scheduler.schedule(
        leaves.get(), "t", [&](float) { ++leavesTicks; }, 0);
    harness.frames(2);
    leaves->removeFromParent(false);
    harness.frames(2);
    EXPECT_EQ(neverTicks, 4);
    EXPECT_EQ(leavesTicks, 4);
    // Taking a node off the stage did not end these timers, so they are removed by hand before the
    // nodes and the counters their callbacks refer to go out of scope.
    scheduler.unscheduleAllFor(neverOnStage.get());
    scheduler.unscheduleAllFor(leaves.get());
}

TEST(NodeTimers, ScheduleOnceFiresOnceAndMayReschedule) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    int fired = 0;
    // The callback has a name so that it can hand itself to scheduleOnce again. It captures itself
    // by reference and must outlive the timer.
    std::function<void()> again = [&] {
        // The first call raises the count to 1 and schedules again under the same name; the second
        // raises it to 2 and stops. Clearing away the timer that has just fired must not remove
        // the new one.
        if (++fired < 2) scene->scheduleOnce("once", again, 0.5f);
    };
    scene->scheduleOnce("once", again, 0.5f);
    harness.advance(0.4f);
    EXPECT_EQ(fired, 0);
    // That makes 0.6 s in all, past the 0.5 s interval. The following 2 s have room for several
    // more ticks, so a count of 2 shows that each scheduling fired once.
    harness.advance(0.2f);
    EXPECT_EQ(fired, 1);
    harness.advance(2);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(scene->isScheduled("once"));
}

// The node's parent and one RefPtr hold it; its timer takes it off the stage, drops the other
// holder, then still touches the node (the sanitizer run sees any use after free).
TEST(NodeTimers, ATimerMayRemoveItsOwnNodeThenUseIt) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    int destroyed = 0;
    struct Counted : Node {
        int* counter = nullptr;
        ~Counted() override { ++*counter; }
    };
    engine::RefPtr<Counted> holder(engine::createAutoreleased<Counted>());
    holder->counter = &destroyed;
    scene->addChild(holder.get());
    harness.frame();  // the factory's reference is gone
    // The callback captures this plain pointer, since holder will be empty by the time it goes on
    // using the node.
    Counted* node = holder.get();
    int ticks = 0;
    node->schedule(
        "leave",
        [&, node](float) {
            ++ticks;
            node->removeFromParent(true);
            // Parent and holder have both let go now, yet the callback still runs on the node. The
            // engine has to keep it alive until the callback returns, so the lines after this one
            // can use it.
            holder.reset();
            node->setPosition(5, 5);
            EXPECT_EQ(node->parent(), nullptr);
            EXPECT_FALSE(node->isScheduled("leave"));
        },
        0);
    harness.frame();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(destroyed, 1);  // gone at the end of that frame
    harness.frames(2);
    EXPECT_EQ(ticks, 1);
}

TEST(NodeTimers, DirectorPauseStopsTimers) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    int ticks = 0;
    scene->schedule("t", [&](float) { ++ticks; });
    Director::instance().pause();
    harness.frames(3);
    EXPECT_EQ(ticks, 0);
    scene->setPosition(1, 0);
    harness.frames(1);
    // Four frames ran while paused but two were drawn: the first shows the scene, and the next two
    // have nothing new to show. Moving the scene makes the fourth one draw again.
    EXPECT_EQ(harness.renderer().framesDrawn(), 2);  // drawing goes on: the scene, the move
    Director::instance().resume();
    harness.frames(1);
    EXPECT_EQ(ticks, 1);
}

TEST(NodeTimers, TheFirstFrameAfterResumeDoesNotCatchUpTheTimeAway) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    int seconds = 0;
    scene->schedule(
        "clock", [&](float) { ++seconds; }, 1.0f);
    Director::instance().pause();
    Director::instance().resume();
    Director::instance().mainLoop(90.0f);  // a phone host's first frame back
    // Had the 90 s been counted, the one second timer would have fired in this very call.
    EXPECT_EQ(seconds, 0);
    // Time counts normally again after that frame, so 1.05 s gives one tick, with a little extra
    // to get past the full second.
    harness.advance(1.05f);
    EXPECT_EQ(seconds, 1);
}

}  // namespace
