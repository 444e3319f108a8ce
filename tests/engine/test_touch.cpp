// Targeted touch dispatch: order, swallowing, claims per finger, list changes mid-dispatch,
// and layers registering as they enter and leave the stage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/harness.h"
#include "test_design.h"

using engine::Touch;
using engine::TouchDispatcher;
using engine::TouchPhase;

namespace {

using Journal = std::vector<std::string>;

// Drives a touch dispatcher with hand-made phases and checks who heard what, and in which order.
// Recording delegates append "name phase finger" lines to one journal owned by the fixture, so a
// single vector comparison covers both the recipients and their order. Most tests use the
// fixture's own dispatcher, register delegates on it, dispatch a beginning and follow that finger
// to its end. The last test instead puts a real layer on stage and looks at the director's
// dispatcher.
class Receiver : public engine::TouchDelegate {
  public:
    Receiver(std::string name, Journal& journal, bool claimsTouches = true)
        : claims(claimsTouches), m_name(std::move(name)), m_journal(journal) {}
    // Read afresh at each beginning, so a test may change it between fingers.
    bool claims;
    // Runs inside the dispatch, which lets a test change flags or the delegate list while the
    // dispatcher is still going through it. Left empty, it is skipped.
    std::function<void()> onBegan;

    bool onTouchBegan(Touch* touch) override {
        m_journal.push_back(m_name + " began " + std::to_string(touch->id()));
        // The answer is taken before the hook runs, so a hook that clears `claims` affects the
        // next finger and not this one.
        const bool claimed = claims;
        if (onBegan) onBegan();
        return claimed;
    }
    void onTouchMoved(Touch* touch) override {
        m_journal.push_back(m_name + " moved " + std::to_string(touch->id()));
    }
    void onTouchEnded(Touch* touch) override {
        m_journal.push_back(m_name + " ended " + std::to_string(touch->id()));
    }
    void onTouchCancelled(Touch* touch) override {
        m_journal.push_back(m_name + " cancelled " + std::to_string(touch->id()));
    }

  private:
    std::string m_name;
    // Held by reference: the journal must outlive the receiver, as the fixture's member does for
    // receivers local to a test.
    Journal& m_journal;
};

class TouchDispatch : public ::testing::Test {
  protected:
    // Harness first: the receivers deregister from the director's dispatcher as they die.
    engine::testing::Harness m_harness{kTestDesign};
    TouchDispatcher m_dispatcher;
    Journal m_journal;
};

TEST_F(TouchDispatch, AsksByPriorityAndASwallowingClaimStopsTheRest) {
    // Each name is the receiver's priority, and registration below is deliberately out of order.
    // Only "-3" claims, so the walk has to pass every lower number first and end there.
    Receiver zero("0", m_journal, false), minus1("-1", m_journal, false),
        menu("-128", m_journal, false), minus5("-5", m_journal, false),
        minus3("-3", m_journal, true), minus10("-10", m_journal, false),
        tie("-5b", m_journal, false);
    m_dispatcher.addTargetedDelegate(&zero, 0, false);
    m_dispatcher.addTargetedDelegate(&minus1, -1, false);
    // Registered as swallowing, yet it declines the touch, so the others are still asked:
    // swallowing takes effect only together with a claim.
    m_dispatcher.addTargetedDelegate(&menu, TouchDispatcher::kMenuPriority, true);
    m_dispatcher.addTargetedDelegate(&minus5, -5, false);
    // Same priority as `minus5` but added later, so it is asked second: ties keep the order of
    // registration.
    m_dispatcher.addTargetedDelegate(&tie, -5, false);
    m_dispatcher.addTargetedDelegate(&minus3, -3, true);
    m_dispatcher.addTargetedDelegate(&minus10, -10, false);
    m_dispatcher.addTargetedDelegate(&minus10, -200, false);  // again: ignored
    m_dispatcher.dispatch(TouchPhase::Began, 0, {1, 1});
    EXPECT_EQ(m_journal,
              (Journal{"-128 began 0", "-10 began 0", "-5 began 0", "-5b began 0", "-3 began 0"}));
    m_journal.clear();
    // Later phases go to the claimer alone. Those that declined, and "-1" and "0" which were never
    // asked, stay out of the journal.
    m_dispatcher.dispatch(TouchPhase::Moved, 0, {2, 2});
    m_dispatcher.dispatch(TouchPhase::Ended, 0, {2, 2});
    EXPECT_EQ(m_journal, (Journal{"-3 moved 0", "-3 ended 0"}));
    EXPECT_EQ(m_dispatcher.activeTouches(), 0);
}

TEST_F(TouchDispatch, NonSwallowingClaimsShareATouch) {
    Receiver first("first", m_journal), second("second", m_journal);
    m_dispatcher.addTargetedDelegate(&first, 0, false);
    m_dispatcher.addTargetedDelegate(&second, 0, false);
    // Finger 3 rather than 0 shows that the number given here is the id the delegates see.
    m_dispatcher.dispatch(TouchPhase::Began, 3, {});
    m_dispatcher.dispatch(TouchPhase::Ended, 3, {});
    EXPECT_EQ(m_journal,
              (Journal{"first began 3", "second began 3", "first ended 3", "second ended 3"}));
}

TEST_F(TouchDispatch, EachFingerGoesToItsOwnClaimer) {
    Receiver left("left", m_journal), right("right", m_journal);
    // `left` takes the first finger only; the second falls through to `right`.
    left.onBegan = [&] { left.claims = false; };
    m_dispatcher.addTargetedDelegate(&left, -1, true);
    m_dispatcher.addTargetedDelegate(&right, 0, true);
    m_dispatcher.dispatch(TouchPhase::Began, 0, {});
    // `left` is asked again and now declines, so its swallowing flag does not keep this finger
    // from `right`.
    m_dispatcher.dispatch(TouchPhase::Began, 1, {});
    m_dispatcher.dispatch(TouchPhase::Moved, 1, {5, 5});
    m_dispatcher.dispatch(TouchPhase::Ended, 0, {});
    // Finger 0 has already ended, so the cancel reaches just the claimer of finger 1.
    m_dispatcher.cancelAll();
    EXPECT_EQ(m_journal, (Journal{"left began 0", "left began 1", "right began 1", "right moved 1",
                                  "left ended 0", "right cancelled 1"}));
}

TEST_F(TouchDispatch, ListChangesDuringADispatchWaitForTheNextTouch) {
    Receiver first("first", m_journal, false), removed("removed", m_journal),
        added("added", m_journal);
    first.onBegan = [&] {
        // `removed` has priority 1 and would be asked after `first`, in this same walk. Its
        // removal has to count at once, while the addition below waits for the next touch.
        m_dispatcher.removeDelegate(&removed);
        m_dispatcher.addTargetedDelegate(&added, -10, false);
    };
    m_dispatcher.addTargetedDelegate(&first, 0, false);
    m_dispatcher.addTargetedDelegate(&removed, 1, false);
    m_dispatcher.dispatch(TouchPhase::Began, 0, {});
    EXPECT_EQ(m_journal, (Journal{"first began 0"}));
    EXPECT_TRUE(m_dispatcher.hasDelegate(&added));
    EXPECT_FALSE(m_dispatcher.hasDelegate(&removed));
    m_journal.clear();
    // Without this the second dispatch would change the list again.
    first.onBegan = nullptr;
    m_dispatcher.dispatch(TouchPhase::Began, 1, {});
    // At priority -10 the newcomer is now asked ahead of `first`.
    EXPECT_EQ(m_journal, (Journal{"added began 1", "first began 1"}));
}

TEST_F(TouchDispatch, ABeginningForAFingerStillDownCancelsItsLostTouch) {
    Receiver a("a", m_journal);
    m_dispatcher.addTargetedDelegate(&a, 0, true);
    m_dispatcher.dispatch(TouchPhase::Began, 0, {});
    // No end came for the first touch, so its claimer gets a cancel before the new touch is
    // offered. Each beginning a delegate claims is thus closed before the next one on that finger.
    m_dispatcher.dispatch(TouchPhase::Began, 0, {});
    EXPECT_EQ(m_journal, (Journal{"a began 0", "a cancelled 0", "a began 0"}));
    // The new touch replaces the lost one instead of adding to it.
    EXPECT_EQ(m_dispatcher.activeTouches(), 1);
    m_dispatcher.dispatch(TouchPhase::Moved, 7, {});  // unknown finger: nobody hears it
    EXPECT_EQ(m_journal.size(), 3u);
}

TEST_F(TouchDispatch, AClaimerRemovedMidTouchHearsNoMore) {
    Receiver a("a", m_journal), b("b", m_journal);
    m_dispatcher.addTargetedDelegate(&a, 0, false);
    m_dispatcher.addTargetedDelegate(&b, 0, false);
    m_dispatcher.dispatch(TouchPhase::Began, 0, {});
    // `b` holds a claim on finger 0 at this point. Removal drops that claim too, so the end goes
    // to `a` alone.
    m_dispatcher.removeDelegate(&b);
    m_dispatcher.dispatch(TouchPhase::Ended, 0, {});
    EXPECT_EQ(m_journal, (Journal{"a began 0", "b began 0", "a ended 0"}));
}

class TouchLayer : public engine::Layer {
  public:
    int began = 0;
    bool onTouchBegan(Touch*) override {
        ++began;
        // Declining is enough here, as the counter goes up whenever the layer is asked.
        return false;
    }
};

TEST(LayerTouches, RegisterWhileOnStageAndEnabled) {
    engine::testing::Harness harness{kTestDesign};
    auto& dispatcher = engine::Director::instance().touchDispatcher();
    engine::Scene* scene = engine::Scene::create();
    auto* layer = engine::createAutoreleased<TouchLayer>();
    // Off stage this is only remembered; registration comes when the scene enters.
    layer->setTouchEnabled(true);
    EXPECT_FALSE(dispatcher.hasDelegate(layer));  // off stage
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
    EXPECT_TRUE(dispatcher.hasDelegate(layer));
    harness.tap({5, 5});
    EXPECT_EQ(layer->began, 1);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher.hasDelegate(layer));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher.hasDelegate(layer));
    // Touch is still enabled here, so it is leaving the stage that takes the layer off the list.
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher.hasDelegate(layer));
}

}  // namespace
