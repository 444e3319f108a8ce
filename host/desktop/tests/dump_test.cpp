#include "dump.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/ref.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/node.h"
#include "engine/nodes/scene.h"
#include "scene_query.h"

namespace corvana::host {
namespace {

// A node of a game class, with a field of its own and a name like the play screen's spots.
class Named : public engine::Node {
  public:
    static Named* create(const char* name) {
        auto* node = engine::createAutoreleased<Named>();
        node->m_name = name;
        return node;
    }
    const char* className() const override { return m_name; }
    void appendDumpFields(std::string& json) const override { json += ",\"extra\":\"a\\\"b\""; }

  private:
    const char* m_name = "Named";
};

class SceneTree : public ::testing::Test {
  protected:
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }
};

TEST_F(SceneTree, ANodeDumpsEveryFieldAndItsWorldBox) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Named* child = Named::create("Spot");
    child->setContentSize(engine::Size(10, 20));
    child->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    child->setPosition(5, 5);
    child->setColor(engine::Color3B{1, 2, 3});
    child->setOpacity(80);
    child->setFlipX(true);
    child->setVisible(false);
    parent->addChild(child, 7, 691);

    std::string json = dumpNode(*parent);
    EXPECT_EQ(json.rfind("{\"class\":\"Node\",\"tag\":-1,\"z\":0,\"pos\":[100,50]", 0), 0u) << json;
    std::string expectedChild =
        "{\"class\":\"Spot\",\"tag\":691,\"z\":7,\"pos\":[5,5],\"anchor\":[0.5,0.5],"
        "\"size\":[10,20],\"scale\":[1,1],\"rotation\":0,\"visible\":false,\"opacity\":80,"
        "\"color\":[1,2,3],\"flipX\":true,\"world\":[100,40,20,40],\"children\":[],"
        "\"extra\":\"a\\\"b\"}";
    EXPECT_NE(json.find("\"children\":[" + expectedChild + "]"), std::string::npos) << json;
}

TEST_F(SceneTree, TheMainLayerIsTheFirstLayerChild) {
    engine::Scene* scene = engine::Scene::create();
    EXPECT_EQ(mainLayerClass(*scene), "Scene");  // a transition has no layer of its own
    scene->addChild(engine::Node::create());
    scene->addChild(engine::Layer::create());
    EXPECT_EQ(mainLayerClass(*scene), "Layer");
}

// A play screen as the spots leave it: patch 1 a difference on the left photo, patch 2 on the
// right (already found), patch 3 the same picture on both photos, patch 4 a difference on the
// right, patch 5 not shown.
TEST_F(SceneTree, DifferencesAreSpotsOnOnePhotoWithoutTheirMark) {
    engine::Node* screen = engine::Node::create();
    auto spot = [&](int tag, const char* name, float x) {
        Named* node = Named::create(name);
        node->setContentSize(engine::Size(20, 10));
        node->setPosition(x, 100);
        screen->addChild(node, 45, tag);
    };
    spot(691, "Spot", 30);
    spot(694, "Spot", 430);
    screen->addChild(engine::Node::create(), 50, 703);  // patch 2's mark
    screen->addChild(engine::Node::create(), 48, 704);
    spot(695, "Spot", 60);
    spot(696, "Sprite", 460);
    spot(698, "Spot", 500);

    auto points = differencesToFind(*screen);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], engine::Vec2(40, 105));
    EXPECT_EQ(points[1], engine::Vec2(510, 105));
}

TEST_F(SceneTree, AlertButtonsAreTheMenuItemsOfEveryDialog) {
    engine::Node* screen = engine::Node::create();
    EXPECT_TRUE(alertButtons(*screen).empty());
    engine::Node* alert = engine::Node::create();
    engine::Node* dialog = engine::Node::create();
    screen->addChild(alert, 1, kAlertLayerTag);
    alert->addChild(dialog, 0, kAlertDialogTag);
    EXPECT_TRUE(alertButtons(*screen).empty());

    auto* yes = engine::MenuItemSprite::create(engine::Node::create(), engine::Node::create());
    auto* no = engine::MenuItemSprite::create(engine::Node::create(), engine::Node::create());
    engine::Node* menu = engine::Node::create();
    menu->addChild(yes);
    menu->addChild(no);
    dialog->addChild(menu);
    // A button elsewhere on the screen is not the alert's.
    screen->addChild(
        engine::MenuItemSprite::create(engine::Node::create(), engine::Node::create()));

    auto buttons = alertButtons(*screen);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0], yes);
    EXPECT_EQ(buttons[1], no);
}

}  // namespace
}  // namespace corvana::host
