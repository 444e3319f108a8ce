// The scene graph: tree hooks, draw order, transforms, autorelease, notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/harness.h"
#include "journal_node.h"
#include "test_design.h"

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Scene;
using engine::Vec2;
using engine::testing::Harness;

namespace {

using Probe = engine::testing::JournalNode;

// The tolerance absorbs float rounding from rotation and scaling. EXPECT rather than ASSERT lets
// one bad box report all of its wrong fields.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

// Children with negative z draw before their parent and the rest after it, and equal z keeps the
// order of addition, so b0 comes before d0. A hidden node takes its whole subtree out of the
// drawing, although under-hidden was never hidden itself.
TEST(Node, DrawsByZThenOrderOfAdditionNegativeZBeforeItself) {
    std::vector<std::string> journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Probe* parent = Probe::create("parent", &journal);
    scene->addChild(parent);
    parent->addChild(Probe::create("a+1", &journal), 1);
    parent->addChild(Probe::create("b0", &journal), 0);
    parent->addChild(Probe::create("c-1", &journal), -1);
    parent->addChild(Probe::create("d0", &journal), 0);
    Probe* hidden = Probe::create("hidden", &journal);
    hidden->addChild(Probe::create("under-hidden", &journal));
    hidden->setVisible(false);
    parent->addChild(hidden, 5);
    Probe* moved = Probe::create("moved", &journal);
    parent->addChild(moved, 2);
    // With its first z of 2 this node would draw last. At -2 it must come first, even before c-1.
    parent->reorderChild(moved, -2);
    Director::instance().runWithScene(scene);
    // Entering the stage has already filled the journal with hook entries. Dropping them leaves
    // the draws of one frame to compare.
    journal.clear();
    harness.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"draw moved", "draw c-1", "draw parent", "draw b0",
                                                 "draw d0", "draw a+1"}));
}

// Each hook finishes its pass over the whole subtree before the next hook starts, and a parent
// comes before its child in every pass, on the way out as well.
TEST(Node, HooksRunOnTheNodeThenItsChildren) {
    std::vector<std::string> journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    Probe* parent = Probe::create("parent", &journal);
    parent->addChild(Probe::create("child", &journal));
    scene->addChild(parent);  // joins a running tree: entered at once
    parent->removeFromParent(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter child", "finished parent",
                                                 "finished child", "exit parent", "exit child",
                                                 "cleanup parent", "cleanup child"}));
    // No frame has run since the parent was created, so the pool's reference still keeps it alive
    // for this check after the tree has let go.
    EXPECT_FALSE(parent->isRunning());
}

TEST(Node, GetChildByTagAnswersTheFirstDirectChild) {
    Harness harness{kTestDesign};
    Node* root = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    Node* grandchild = Node::create();
    // Both children get tag 7 on purpose: a lookup must settle on the one added first, and a
    // removal by tag must take that one alone.
    root->addChild(first, 0, 7);
    root->addChild(second, 0, 7);
    second->addChild(grandchild, 0, 9);
    EXPECT_EQ(root->getChildByTag(7), first);
    // Tag 9 exists two levels down, under second. The search does not descend, so the answer is
    // null.
    EXPECT_EQ(root->getChildByTag(9), nullptr);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), second);
    root->addChild(second);  // already has a parent: refused, not re-parented twice
    EXPECT_EQ(root->children().size(), 1u);

    Node* tagged = Node::create();
    tagged->setTag(12);
    root->addChild(tagged, 3);  // no tag given: the one set before is kept
    EXPECT_EQ(root->getChildByTag(12), tagged);
}

// Drawing sorts a list of its own: the tree's order stays the order of addition.
TEST(Node, ChildOrderIsTheSameBeforeAndAfterTheFirstDraw) {
    std::vector<std::string> journal;  // outlives the harness, which exits the scenes
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Probe* high = Probe::create("high", &journal);
    Probe* low = Probe::create("low", &journal);
    Probe* middle = Probe::create("middle", &journal);
    // high and low share tag 1 but draw in the opposite order to their addition. If drawing sorted
    // the tree itself, the lookup by tag would change from high to low after the first frame.
    scene->addChild(high, 5, 1);
    scene->addChild(low, -1, 1);
    scene->addChild(middle, 0);
    const std::vector<Node*> added{high, low, middle};
    Director::instance().runWithScene(scene);
    EXPECT_EQ(scene->children(), added);
    EXPECT_EQ(scene->getChildByTag(1), high);
    journal.clear();
    harness.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"draw low", "draw middle", "draw high"}));
    EXPECT_EQ(scene->children(), added);
    EXPECT_EQ(scene->getChildByTag(1), high);
    // middle is already last by addition, so its own place would not reveal a sort. Sorted
    // children would read low, high, middle, and low ahead of high is what would fail the
    // comparison.
    scene->reorderChild(middle, 9);
    harness.frame();
    EXPECT_EQ(scene->children(), added);
}

TEST(Node, BoundingBoxFollowsAnchorScaleAndClockwiseRotation) {
    Harness harness{kTestDesign};
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 100);
    // The anchor is the point that lands on the position: half of 100 x 50 is (50, 25), so the
    // corner lies at (200 - 50, 100 - 25).
    expectRect(node->boundingBox(), 150, 75, 100, 50);
    node->setScaleX(2);
    expectRect(node->boundingBox(), 100, 75, 200, 50);
    // Sets both axes, undoing the x scale of 2. The rotation below then turns a 100 x 50 box, not
    // a 200 x 50 one.
    node->setScale(1);
    node->setRotation(90);
    // A quarter turn about the anchor swaps the sides: 50 x 100 centred on (200, 100) starts at
    // (175, 50).
    expectRect(node->boundingBox(), 175, 50, 50, 100);
    // Clockwise on screen: the right edge's midpoint swings down.
    const Vec2 right = node->convertToWorldSpace({100, 25});
    // The point lay 50 to the right of the anchor. It ends 50 below it, and y grows upwards, hence
    // 100 - 50. Turning the other way would give 150.
    EXPECT_NEAR(right.x, 200, 1e-3);
    EXPECT_NEAR(right.y, 50, 1e-3);
    const Vec2 back = node->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 25, 1e-3);
}

TEST(Node, WorldBoxComposesParentsAndLayersPlaceTheirCorner) {
    Harness harness{kTestDesign};
    engine::Layer* layer = engine::Layer::create();
    EXPECT_EQ(layer->contentSize(), engine::Size(800, 480));
    layer->setPosition(10, 20);
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setPosition(5, 5);
    layer->addChild(child);
    expectRect(layer->boundingBox(), 10, 20, 800, 480);
    // The child's anchor is its corner by default, so the positions simply add up: 10 + 5 and 20 +
    // 5.
    expectRect(child->worldBoundingBox(), 15, 25, 10, 10);
    // A layer still scales about its centre.
    layer->setScale(0.5f);
    // The unscaled layer has its centre at (10 + 400, 20 + 240) = (410, 260). Half the size is 400
    // x 240 about that point, so the corner moves to (410 - 200, 260 - 120).
    expectRect(layer->boundingBox(), 210, 140, 400, 240);
}

TEST(Node, AnAdditionalTransformZoomsTheNodeAndItsChildrenWhileItsPositionStays) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Node* node = Node::create();
    node->setContentSize({10, 10});
    node->setAnchorPoint({0, 0});
    node->setPosition(20, 30);
    Node* child = Node::create();
    child->setContentSize({4, 4});
    child->setPosition(2, 2);
    node->addChild(child);
    scene->addChild(node);
    Director::instance().runWithScene(scene);
    // Draws the picture once, which uses up the redraw that entering the stage asked for. The
    // check of needsRedraw below then depends on the transform alone.
    harness.frame();
    // Twice the size about the parent's origin, then 100 to the right.
    node->setAdditionalTransform(
        engine::AffineTransform::scale(2, 2).then(engine::AffineTransform::translation(100, 0)));
    EXPECT_TRUE(Director::instance().needsRedraw());
    EXPECT_EQ(node->position(), Vec2(20, 30));
    // The extra transform applies after the node's own: the corner (20, 30) doubles to (40, 60)
    // and then shifts to (140, 60). In the other order the shift would be doubled too.
    expectRect(node->boundingBox(), 140, 60, 20, 20);
    // The child's corner is (22, 32) in the scene, which becomes (44 + 100, 64), and its size
    // doubles from 4 to 8.
    expectRect(child->worldBoundingBox(), 144, 64, 8, 8);
    // The way back undoes the steps in reverse: (150 - 100, 70) halves to (25, 35), and taking off
    // the position leaves (5, 5).
    EXPECT_EQ(node->convertToNodeSpace({150, 70}), Vec2(5, 5));
}

TEST(Node, AClipRectReachesTheRendererForItsSubtreeOnly) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    scene->setPosition(5, 0);  // a clip is in the parent's space: it moves with the parent
    engine::LayerColor* clipped = engine::LayerColor::create({1, 2, 3, 255}, 100, 50);
    clipped->setClipRect(Rect(10, 10, 20, 20));
    clipped->addChild(engine::LayerColor::create({4, 5, 6, 255}, 10, 10));
    scene->addChild(clipped);
    scene->addChild(engine::LayerColor::create({7, 8, 9, 255}, 10, 10));
    Director::instance().runWithScene(scene);
    harness.frame();
    const auto& draws = harness.renderer().draws();
    ASSERT_EQ(draws.size(), 3u);
    // The scene's offset of 5 moves the clip's x from 10 to 15. The second draw is the child,
    // which set no clip and carries its parent's. The third is the sibling, drawn after the clip
    // has ended.
    EXPECT_EQ(draws[0].clip, Rect(15, 10, 20, 20));
    EXPECT_EQ(draws[1].clip, Rect(15, 10, 20, 20));
    EXPECT_FALSE(draws[2].clip.has_value());
}

TEST(LayerColor, DrawsOneUntexturedQuadInItsColourAndOpacity) {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    engine::LayerColor* layer = engine::LayerColor::create({10, 20, 30, 128}, 100, 50);
    layer->setPosition(40, 60);
    scene->addChild(layer);
    Director::instance().runWithScene(scene);
    harness.frame();
    const auto& draws = harness.renderer().draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, nullptr);
    EXPECT_EQ(draws[0].color, (engine::Color4B{10, 20, 30, 128}));
    // The limits start far outside the design, so the first vertex replaces them all. Collecting
    // the extent this way leaves the test independent of the order of the vertices.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const engine::Vertex& v : draws[0].vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    expectRect(Rect(minX, minY, maxX - minX, maxY - minY), 40, 60, 100, 50);
}

TEST(Autorelease, AnObjectNobodyHoldsIsGoneAfterTheFrameARemovedNodeToo) {
    Harness harness{kTestDesign};
    Director::instance().runWithScene(Scene::create());
    // Declared after the harness, so it is destroyed before it. Both probes must therefore be gone
    // by the end of the test, as the last count checks.
    std::vector<std::string> journal;
    int destroyed = 0;
    Probe* loose = Probe::create("loose", &journal);
    loose->countDestructionIn(&destroyed);
    Probe* kept = Probe::create("kept", &journal);
    kept->countDestructionIn(&destroyed);
    Director::instance().runningScene()->addChild(kept);
    EXPECT_EQ(destroyed, 0);
    // The end of the frame drops the pool's references. That was the last one for loose, while the
    // scene still holds kept.
    harness.frame();
    EXPECT_EQ(destroyed, 1);
    kept->removeFromParent();
    EXPECT_EQ(destroyed, 1);  // the parent's reference goes at the end of the frame
    harness.frame();
    EXPECT_EQ(destroyed, 2);
}

// A hook that takes a later sibling away while the loop over the children still holds it by
// a raw pointer: the sibling lives to the frame's end and the loop skips it (the sanitizer run
// sees any use after free).
struct SiblingRemovalCase {
    const char* hook;
    // What the victim itself records from its creation to its end, with each hook at most once.
    std::vector<std::string> victimJournal;
};

class HookRemovesALaterSibling : public ::testing::TestWithParam<SiblingRemovalCase> {};

TEST_P(HookRemovesALaterSibling, WhichIsSkippedAndFreedAtTheFrameEnd) {
    const SiblingRemovalCase c = GetParam();
    std::vector<std::string> journal;  // outlives the harness, which exits the scenes
    std::vector<std::string> victimJournal;
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    // The frame below empties the pool before this node is on stage, so the test has to hold it
    // until the scene does. The victim is held for the same reason.
    engine::RefPtr<Node> parent(Node::create());
    Probe* remover = Probe::create("remover", &journal);
    engine::RefPtr<Probe> victim(Probe::create("victim", &victimJournal));
    int destroyed = 0;
    victim->countDestructionIn(&destroyed);
    parent->addChild(remover);
    parent->addChild(victim.get());
    // The word is compared before anything captured by reference is touched, and hook is the
    // lambda's own copy. In the enter and finished cases the remover is still on stage when the
    // harness ends, after the victim pointer is gone, and its exit must return at that comparison.
    remover->afterHook([&, hook = std::string(c.hook)](const std::string& word) {
        if (word != hook || !victim) return;
        victim->removeFromParent();
        victim.reset();  // the parent's reference is now the last
    });
    harness.frame();  // the factories' references are gone
    Node* onStage = parent.get();
    scene->addChild(onStage);  // enter, then entrance finished
    parent.reset();
    // Adding the parent has already run the first two hooks. The other two need it to leave the
    // stage.
    if (std::string(c.hook) == "exit" || std::string(c.hook) == "cleanup") {
        onStage->removeFromParent(true);
    }
    // An empty pointer shows that the hook really fired. Without that the counts below would say
    // nothing about the removal.
    ASSERT_FALSE(victim);
    EXPECT_EQ(destroyed, 0);
    harness.frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(victimJournal, c.victimJournal);
}

// A victim removed during enter was never on stage, so it gets cleanup without an exit. During
// finished it has entered but not finished. In the last two cases its own removal or the parent's
// pass gives it exit and cleanup, and neither may come twice.
INSTANTIATE_TEST_SUITE_P(
    Hooks, HookRemovesALaterSibling,
    ::testing::Values(
        SiblingRemovalCase{"enter", {"cleanup victim"}},
        SiblingRemovalCase{"finished", {"enter victim", "exit victim", "cleanup victim"}},
        SiblingRemovalCase{"exit",
                           {"enter victim", "finished victim", "exit victim", "cleanup victim"}},
        SiblingRemovalCase{"cleanup",
                           {"enter victim", "finished victim", "exit victim", "cleanup victim"}}),
    [](const auto& param) { return std::string(param.param.hook); });

TEST(NotificationCenter, DeliversToObserversRegisteredBeforeThePost) {
    auto& center = engine::NotificationCenter::instance();
    engine::RefPtr<Node> a(Node::create());
    engine::RefPtr<Node> b(Node::create());
    std::vector<std::string> calls;
    // a is registered first and so runs first. During the post it adds a handler, which must wait
    // for a later post, and removes b, which must no longer be called although it was registered
    // when the post began.
    center.addObserver(a.get(), "ping", [&] {
        calls.push_back("a");
        center.addObserver(a.get(), "ping", [&] { calls.push_back("late"); });
        center.removeObserver(b.get(), "ping");
    });
    center.addObserver(b.get(), "ping", [&] { calls.push_back("b"); });
    // Removing b from "ping" leaves this registration in place, so the later post of "other" tests
    // what b's death does.
    center.addObserver(b.get(), "other", [&] { calls.push_back("other"); });
    center.post("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calls.clear();
    b.reset();  // a dying observer is forgotten
    // The pool still holds the reference from create, and no harness runs frames here, so it is
    // drained by hand to make b die now.
    engine::AutoreleasePool::instance().drain();
    center.post("other");
    EXPECT_TRUE(calls.empty());
    // Takes away the late handler along with the first. The center is shared by the whole process,
    // and a handler left behind would refer to this test's calls after they are gone.
    center.removeAllObservers(a.get());
    center.post("ping");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
