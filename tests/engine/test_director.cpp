// The director: the frame order, scene changes and their hooks, transitions, the back key,
// the events log and the letterbox.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/testing/harness.h"
#include "journal_node.h"
#include "test_design.h"

using engine::Director;
using engine::Layer;
using engine::Scene;
using engine::Vec2;
using engine::testing::Harness;
using engine::testing::JournalNode;

namespace {

using Journal = JournalNode::Journal;

// Drives the director frame by frame through a harness and compares what happened with an expected
// list of journal lines. The journal is filled by nodes placed in the scenes, so a scene's own
// hooks show up as the words its child writes. Requests made between frames are queued, and a
// later frame call applies them; tests therefore clear the journal after the request and before
// that frame. The scenes built here hold the journal by raw pointer, which is why it is declared
// ahead of the harness: locals are destroyed in reverse order, and scenes still write their exit
// lines while the harness goes down.
Scene* journalScene(const std::string& name, Journal& journal) {
    Scene* scene = Scene::create();
    scene->addChild(JournalNode::create(name, &journal));
    return scene;
}

// Adds no drawing or hooks of its own, so what the journal shows comes from the base transition.
// The using declaration makes the inherited init public, since createAutoreleased passes its
// arguments on to it.
class TestTransition : public engine::TransitionScene {
  public:
    static TestTransition* create(float duration, Scene* scene) {
        return engine::createAutoreleased<TestTransition>(duration, scene);
    }
    using TransitionScene::init;
};

// Claims each touch that reaches it and reports it through onBegan. The callback is called without
// a check, so it must be set before the first touch arrives: calling an empty std::function
// throws.
class ClaimingLayer : public Layer {
  public:
    std::function<void()> onBegan;
    bool onTouchBegan(engine::Touch*) override {
        onBegan();
        return true;
    }
};

// Makes the emptying of the autorelease pool visible: with the pool as its one owner, the object
// dies when the pool lets go, and its destructor writes the line.
class Countdown : public engine::Ref {
  public:
    explicit Countdown(Journal* journal) : m_journal(journal) {}
    ~Countdown() override { m_journal->push_back("drain"); }

  private:
    Journal* m_journal;
};

TEST(Director, OneFrameRunsInputTimersActionsSceneChangeDrawingThenDrain) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    auto* layer = engine::createAutoreleased<ClaimingLayer>();
    layer->onBegan = [&] { journal.push_back("input"); };
    layer->setTouchEnabled(true);
    Scene* first = Scene::create();
    first->addChild(layer);
    director.runWithScene(first);
    Scene* second = journalScene("second", journal);
    // Nothing in the engine owns this scene yet, since it is neither running nor requested.
    // Without this reference the pool would free it at the end of the next frame, before the timer
    // can ask for it.
    engine::RefPtr<Scene> keepSecond(second);
    // A settling frame, so that the frame under test holds nothing left over from starting the
    // first scene.
    harness.frame();
    journal.clear();

    // With a delay of 0 the timer fires in the next frame. It asks for the scene change and fills
    // the pool from inside that frame, yet the expected journal has "action" before "enter
    // second": the change waits until timers and actions are through, and the pool is emptied
    // after drawing.
    first->scheduleOnce(
        "timer",
        [&] {
            journal.push_back("timer");
            director.replaceScene(second);
            (new Countdown(&journal))->autorelease();
        },
        0);
    first->runAction(engine::CallFunc::create([&] { journal.push_back("action"); }));
    // Queued last but expected first in the journal: the order comes from the frame's phases and
    // not from the order of the calls here.
    director.queueTouch(engine::TouchPhase::Began, 0, {10, 10});
    harness.frame();
    EXPECT_EQ(journal, (Journal{"input", "timer", "action", "enter second", "finished second",
                                "draw second", "drain"}));
}

// The colour layer makes exactly one draw, which gives the baseline. With statistics on there must
// be more draws, and the first must still be the layer's colour, since later draws land on top of
// earlier ones.
TEST(Director, FrameStatisticsDrawOnTopWhenEnabled) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    scene->addChild(engine::LayerColor::create({1, 2, 3, 255}));
    Director::instance().runWithScene(scene);
    harness.frame();
    ASSERT_EQ(harness.renderer().draws().size(), 1u);
    Director::instance().setDisplayStats(true);
    harness.frame();
    const auto& draws = harness.renderer().draws();
    ASSERT_GT(draws.size(), 1u);
    EXPECT_EQ(draws.front().color, (engine::Color4B{1, 2, 3, 255}));  // the scene first
}

TEST(Director, WithDrawingOffFramesRunTheGameButDrawNothing) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    int ticks = 0;
    // The scene moves with each tick, so the undrawn frames are not just frames with nothing new
    // to show. One drawn frame and three undrawn ones make the 4 ticks expected below.
    scene->schedule("tick", [&](float) { scene->setPosition(float(++ticks), 0); });
    harness.frame();
    const int drawn = harness.renderer().framesDrawn();
    Director::instance().setDrawingEnabled(false);
    harness.frames(3);
    EXPECT_EQ(harness.renderer().framesDrawn(), drawn);
    EXPECT_EQ(ticks, 4);
    Director::instance().setDrawingEnabled(true);
    harness.frame();
    EXPECT_EQ(harness.renderer().framesDrawn(), drawn + 1);
}

TEST(Director, NoNewTouchBeginsWhileATransitionShowsTwoScreens) {
    struct Counter : engine::TouchDelegate {
        int began = 0;
        // The comma expression counts the touch and then yields true, so the delegate claims it.
        bool onTouchBegan(engine::Touch*) override { return ++began, true; }
    } counter;
    Harness harness{kTestDesign};
    Director::instance().runWithScene(Scene::create());
    Director::instance().touchDispatcher().addTargetedDelegate(&counter, 0, true);
    Director::instance().replaceScene(engine::TransitionFade::create(1.0f, Scene::create()));
    harness.frame();
    harness.tap({400, 240});
    EXPECT_EQ(counter.began, 0);
    // 1.1 seconds outlast the 1 second fade. The same tap at the same point now begins a touch, so
    // it was the transition that held back the first one.
    harness.advance(1.1f);
    harness.tap({400, 240});
    EXPECT_EQ(counter.began, 1);
    Director::instance().touchDispatcher().removeDelegate(&counter);
}

// No frame is run: both hooks must have been called before runWithScene returns. "draw a" is
// missing from the journal for the same reason.
TEST(Director, RunWithSceneStartsAtOnce) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Scene* scene = journalScene("a", journal);
    Director::instance().runWithScene(scene);
    EXPECT_EQ(Director::instance().runningScene(), scene);
    EXPECT_EQ(journal, (Journal{"enter a", "finished a"}));
}

TEST(Director, TheLastReplaceOfAFrameWins) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    director.runWithScene(journalScene("a", journal));
    Scene* b = journalScene("b", journal);
    Scene* c = journalScene("c", journal);
    director.replaceScene(b);
    director.replaceScene(c);
    // The second request overwrites the first. Scene b is dropped without having been entered, so
    // the journal below has no line for it.
    EXPECT_EQ(director.pendingScene(), c);
    EXPECT_EQ(director.runningScene()->children().size(), 1u);  // nothing changes mid-frame
    journal.clear();
    harness.frame();
    EXPECT_EQ(director.runningScene(), c);
    EXPECT_EQ(journal, (Journal{"exit a", "cleanup a", "enter c", "finished c", "draw c"}));
    EXPECT_EQ(director.sceneStackDepth(), 1u);
}

// A covered scene gets "exit" but no "cleanup", which is what lets its timers resume later. The
// popped scene gets both, because it does not come back.
TEST(Director, PushKeepsTheCoveredSceneAndPopReentersIt) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    Scene* a = journalScene("a", journal);
    director.runWithScene(a);
    int ticks = 0;
    a->schedule("tick", [&](float) { ++ticks; });
    director.pushScene(journalScene("b", journal));
    journal.clear();
    harness.frame();
    EXPECT_EQ(journal, (Journal{"exit a", "enter b", "finished b", "draw b"}));
    EXPECT_EQ(director.sceneStackDepth(), 2u);
    harness.frames(3);
    // The baseline is read some frames after the push took effect. Timers run before the scene
    // change within a frame, so the covered scene may still tick once in the frame that covers it.
    const int ticksWhileCovered = ticks;
    harness.frames(3);
    EXPECT_EQ(ticks, ticksWhileCovered);  // covered: paused, not cleaned up
    director.popScene();
    journal.clear();
    harness.frame();
    EXPECT_EQ(journal, (Journal{"exit b", "cleanup b", "enter a", "finished a", "draw a"}));
    EXPECT_EQ(director.runningScene(), a);
    harness.frame();
    EXPECT_GT(ticks, ticksWhileCovered);
    director.popScene();  // nothing beneath: ignored
    harness.frame();
    EXPECT_EQ(director.runningScene(), a);
}

// The hooks of a replacement are split over the transition's life. The new scene is entered when
// the transition starts, but its "finished" waits for the end, and the old scene is exited and
// cleaned up just before that. With a plain replacement all of these fall into one frame.
TEST(Director, TransitionEntersTheNewSceneAtItsStartAndHandsOverAtItsEnd) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    director.runWithScene(journalScene("a", journal));
    Scene* b = journalScene("b", journal);
    TestTransition* transition = TestTransition::create(0.5f, b);
    director.replaceScene(transition);
    journal.clear();
    harness.frame();
    EXPECT_EQ(director.runningScene(), transition);
    EXPECT_EQ(journal, (Journal{"enter b", "draw b"}));  // the base draws the incoming scene
    journal.clear();
    harness.advance(0.6f);
    EXPECT_EQ(director.runningScene(), b);
    EXPECT_EQ(director.sceneStackDepth(), 1u);
    // How many frames 0.6 seconds take is not the point here, so the draws are dropped and the
    // hooks alone are compared, in order.
    std::erase(journal, "draw b");
    EXPECT_EQ(journal, (Journal{"exit a", "cleanup a", "finished b"}));
    EXPECT_TRUE(b->isRunning());
}

// After a replacing transition the old scene is cleaned up. A pushed one must leave it intact
// beneath, or the later pop would bring back a scene without its timers and actions. The depth of
// 2 shows that the new scene has taken the transition's place above the covered one.
TEST(Director, PushedTransitionLeavesTheCoveredSceneForPop) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    Scene* a = journalScene("a", journal);
    director.runWithScene(a);
    director.pushScene(TestTransition::create(0.1f, journalScene("b", journal)));
    harness.advance(0.2f);
    EXPECT_EQ(director.sceneStackDepth(), 2u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "cleanup a"), 0);
    director.popScene();
    journal.clear();
    harness.frame();
    EXPECT_EQ(director.runningScene(), a);
    EXPECT_EQ(journal, (Journal{"exit b", "cleanup b", "enter a", "finished a", "draw a"}));
}

TEST(Director, ReplacingARunningTransitionRetiresEverythingItShows) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    director.runWithScene(journalScene("a", journal));
    director.replaceScene(TestTransition::create(1, journalScene("b", journal)));
    harness.frame();
    // Asked for one frame into a 1 second transition, while both a and b are on stage. Each must
    // get its "exit" and "cleanup", and b gets no "finished" because its transition did not
    // complete.
    director.replaceScene(journalScene("c", journal));
    journal.clear();
    harness.frame();
    // The order in which the two old scenes are retired is left open, so those four lines are
    // sorted. The last three keep their order: the new scene must enter, finish and draw after the
    // others are gone.
    std::sort(journal.begin(), journal.end() - 3);
    EXPECT_EQ(journal, (Journal{"cleanup a", "cleanup b", "exit a", "exit b", "enter c",
                                "finished c", "draw c"}));
}

TEST(Director, AReplaceThatWinsOverAFinishingTransitionStillRetiresBothScenes) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    director.runWithScene(journalScene("a", journal));
    // Held here because b is asked about at the end, after the director has let go of it.
    engine::RefPtr<Scene> b(journalScene("b", journal));
    director.replaceScene(TestTransition::create(0.5f, b.get()));
    harness.frame(0.125f);
    // Due in the very frame the transition ends, after its timer: this request wins.
    b->scheduleOnce(
        "late", [&] { director.replaceScene(journalScene("c", journal)); }, 0.5f);
    journal.clear();
    // Steps of 0.125 are exact in binary, so four of them add up to exactly 0.5. The transition's
    // end and the "late" timer therefore fall into the same frame; with steps of 1/60, rounding
    // could put them in different ones.
    harness.frames(4, 0.125f);
    std::erase(journal, "draw b");
    std::sort(journal.begin(), journal.end() - 3);
    EXPECT_EQ(journal, (Journal{"cleanup a", "cleanup b", "exit a", "exit b", "enter c",
                                "finished c", "draw c"}));
    EXPECT_FALSE(b->isRunning());
}

// A navigation during a transition: midway, or in the very frame the older one ends.
class TransitionOverTransition : public ::testing::TestWithParam<float> {};

// The parameter is the time between the older transition's start and the newer request. Scene b
// must be entered once, retired once and get no "finished", whichever moment is tested.
TEST_P(TransitionOverTransition, TheNewerWinsAndTheOlderNeverHandsOver) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    director.runWithScene(journalScene("a", journal));
    director.replaceScene(TestTransition::create(0.5f, journalScene("b", journal)));
    harness.frame();  // the older starts
    harness.advance(GetParam());
    Scene* c = journalScene("c", journal);
    director.replaceScene(TestTransition::create(0.5f, c));
    // Long enough for the newer 0.5 second transition to end, and for a leftover timer of the
    // older one to show itself by a second hand-over.
    harness.advance(2);
    EXPECT_EQ(director.runningScene(), c);
    EXPECT_EQ(director.sceneStackDepth(), 1u);
    // Lines are counted and not compared as a list, since the number of draws between the hooks
    // depends on the parameter.
    auto count = [&](const char* line) { return std::count(journal.begin(), journal.end(), line); };
    EXPECT_EQ(count("enter b"), 1);
    EXPECT_EQ(count("finished b"), 0);
    EXPECT_EQ(count("exit b"), 1);
    EXPECT_EQ(count("cleanup b"), 1);
    EXPECT_EQ(count("exit a"), 1);
    EXPECT_EQ(count("enter c"), 1);
    EXPECT_EQ(count("finished c"), 1);
    EXPECT_TRUE(c->isRunning());
}

// The older transition lasts 0.5 seconds. 0.25 is its middle; 0.5 - 1/60 is about 0.483, one frame
// of 1/60 second before its end, so the next frame both ends it and applies the request.
INSTANTIATE_TEST_SUITE_P(Moments, TransitionOverTransition,
                         ::testing::Values(0.25f, 0.5f - 1.0f / 60));

TEST(DirectorDeathTest, EngineCallsOffTheDirectorsThreadAreCaughtInDebugBuilds) {
    Harness harness{kTestDesign};
    bool offThread = true;
    std::thread([&] { offThread = !engine::isEngineThread(); }).join();
    EXPECT_TRUE(offThread);
    EXPECT_TRUE(engine::isEngineThread());
#ifndef NDEBUG
    // EXPECT_DEATH runs the statement in a child process and matches its error output, so the
    // crash leaves this process and its harness intact. The block is compiled in debug builds
    // alone because a release build would carry on past these calls and the expectation would
    // fail.
    EXPECT_DEATH(std::thread([] { Director::instance().queueBackKey(); }).join(),
                 "off the engine's thread");
    EXPECT_DEATH(std::thread([] { Scene::create(); }).join(), "off the engine's thread");
#endif
}

class BackLayer : public Layer {
  public:
    int backKeys = 0;
    void onBackKey() override { ++backKeys; }
};

// The key goes to every layer in the tree that asked for it. An outer layer does not use it up for
// the layer inside it, and a plain node in between does not stop the search. The one layer that
// did not ask hears nothing.
TEST(Director, BackKeyReachesTheRunningScenesLayersThatAskedForIt) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    auto* outer = engine::createAutoreleased<BackLayer>();
    auto* inner = engine::createAutoreleased<BackLayer>();
    auto* deaf = engine::createAutoreleased<BackLayer>();
    auto* underPlainNode = engine::createAutoreleased<BackLayer>();
    outer->setBackKeyEnabled(true);
    inner->setBackKeyEnabled(true);
    underPlainNode->setBackKeyEnabled(true);
    outer->addChild(inner);
    scene->addChild(outer);
    scene->addChild(deaf);
    engine::Node* plain = engine::Node::create();
    plain->addChild(underPlainNode);
    scene->addChild(plain);
    Director::instance().runWithScene(scene);
    harness.backKey();
    EXPECT_EQ(outer->backKeys, 1);
    EXPECT_EQ(inner->backKeys, 1);
    EXPECT_EQ(deaf->backKeys, 0);
    EXPECT_EQ(underPlainNode->backKeys, 1);
}

TEST(Director, EventsLogNamesTheMainLayerOfEachNewScreen) {
    Harness harness{kTestDesign};
    const std::string path = ::testing::TempDir() + "corvana_director_events.jsonl";
    // Opened before the first scene runs, as that scene's line is one of the two expected.
    ASSERT_TRUE(engine::EventLog::instance().open(path));
    Director& director = Director::instance();
    Scene* plain = Scene::create();
    director.runWithScene(plain);
    Scene* withLayer = Scene::create();
    // A plain node placed ahead of the layer: the log must pass over it and name the layer. The
    // first scene has no layer at all and is logged under its own class.
    withLayer->addChild(engine::Node::create());
    withLayer->addChild(engine::LayerColor::create({0, 0, 0, 255}));
    director.replaceScene(TestTransition::create(0.1f, withLayer));
    harness.advance(0.3f);
    engine::EventLog::instance().close();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Removed before the assertions, since a failing ASSERT_EQ returns at once and would leave the
    // file behind.
    std::remove(path.c_str());
    ASSERT_EQ(lines.size(), 2u);  // the transition itself is not a screen
    EXPECT_NE(lines[0].find("\"type\":\"scene\",\"class\":\"Scene\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"type\":\"scene\",\"class\":\"LayerColor\""), std::string::npos);
}

// Surface pixels count down from the top left corner and design points count up from the bottom
// left, so pixel {0, 0} is design point {0, 480} when both spaces are 800 x 480.
struct LetterboxCase {
    engine::Size frame;
    Vec2 pixel;
    Vec2 design;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, SurfacePixelsMapToDesignPointsAndBack) {
    const LetterboxCase c = GetParam();
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    director.setFrameSize(c.frame);
    const Vec2 design = director.surfaceToDesign(c.pixel);
    EXPECT_NEAR(design.x, c.design.x, 1e-3);
    EXPECT_NEAR(design.y, c.design.y, 1e-3);
    const Vec2 back = director.designToSurface(design);
    EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
    EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, Letterbox,
    ::testing::Values(LetterboxCase{{800, 480}, {0, 0}, {0, 480}},
                      LetterboxCase{{800, 480}, {800, 480}, {800, 0}},
                      // 1280 x 720 shows 1200 x 720 with 40-pixel bars left and right.
                      LetterboxCase{{1280, 720}, {40, 720}, {0, 0}},
                      LetterboxCase{{1280, 720}, {640, 360}, {400, 240}},
                      // 800 x 800: bars above and below.
                      LetterboxCase{{800, 800}, {400, 160}, {400, 480}},
                      // A 844 x 390 phone: 650 x 390 with 97-pixel bars; a touch on a bar
                      // lands beside the design space.
                      LetterboxCase{{844, 390}, {97, 390}, {0, 0}},
                      LetterboxCase{{844, 390}, {747, 0}, {800, 480}},
                      LetterboxCase{{844, 390}, {16.75f, 195}, {-98.7692f, 240}}));

// Writes its name, the whole part of the x coordinate and the steps for each turn offered to it.
// The return value says whether it takes the turn; a refusal passes it on to the next receiver.
// onTurn may be empty, and runs before the return so that a test can change the registrations in
// the middle of a delivery.
class WheelReceiver : public engine::WheelDelegate {
  public:
    WheelReceiver(std::string name, Journal& journal, bool takes)
        : m_name(std::move(name)), m_journal(journal), m_takes(takes) {}
    std::function<void()> onTurn;
    bool onWheel(Vec2 point, float steps) override {
        m_journal.push_back(m_name + " " + std::to_string(int(point.x)) + " " +
                            std::to_string(int(steps)));
        if (onTurn) onTurn();
        return m_takes;
    }

  private:
    std::string m_name;
    Journal& m_journal;
    bool m_takes;
};

TEST(Director, WheelTurnsGoToTheNewestReceiverThatTakesThemWithTheNextFrame) {
    Journal journal;
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    director.setFrameSize({1280, 720});  // bars of 40 pixels
    WheelReceiver old("old", journal, true), declines("declines", journal, false),
        gone("gone", journal, true);
    director.addWheelDelegate(&old);
    director.addWheelDelegate(&gone);
    director.addWheelDelegate(&declines);
    // Receivers are asked from the newest to the oldest: declines, gone, old. The first one
    // removes the second while the turn is being handed round, so the walk must notice the removal
    // and go on to the third.
    declines.onTurn = [&] { director.removeWheelDelegate(&gone); };
    // Given in surface pixels: the scale is 720 / 480 = 1.5, so x becomes (640 - 40) / 1.5 = 400.
    // The call just queues the turn, hence the empty journal until the frame.
    director.queueWheelAtSurface({640, 360}, 2);
    EXPECT_TRUE(journal.empty());
    harness.frame();
    EXPECT_EQ(journal, (Journal{"declines 400 2", "old 400 2"}));
}

TEST(Director, ResetTearsEverythingDown) {
    Journal journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Director& director = Director::instance();
    director.runWithScene(journalScene("a", journal));
    director.pushScene(journalScene("b", journal));
    // Applies the push; until then b would merely be waiting and the stack would hold a alone.
    harness.frame();
    // A live timer and the pause are left in place on purpose, as state that the reset has to
    // clear.
    director.runningScene()->schedule("t", [](float) {});
    director.pause();
    journal.clear();
    director.reset();
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_FALSE(director.isPaused());
    // Scene a was already exited when b covered it, so it gets its "cleanup" without a second
    // "exit". The stack is taken down from the top.
    EXPECT_EQ(journal, (Journal{"exit b", "cleanup b", "cleanup a"}));
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
}

TEST(Director, PurgeRunsTheRegisteredHooks) {
    Harness harness{kTestDesign};
    // Hooks stay registered for the process: count in a static.
    static int purged = 0;
    // The hook captures nothing, so it refers to no local of this test when it is called later.
    Director::instance().addPurgeHook([] { ++purged; });
    const int before = purged;
    Director::instance().purgeCachedData();
    EXPECT_EQ(purged, before + 1);
}

}  // namespace
