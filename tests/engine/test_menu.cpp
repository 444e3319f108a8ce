// Menus: which touches a menu claims, selection following the finger, activation, and the
// picture, label and toggle items.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "test_design.h"

using engine::Director;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Node;
using engine::Vec2;
using engine::testing::Harness;

namespace {

// Puts a menu over a layer that counts touches, sends it fingers through a harness, and checks who
// got each touch and what the items then show. A touch the menu claims must not reach the layer,
// so the two counters together tell whether it went to an item, to the game or to neither. The
// pictures made here are plain nodes with a size and nothing to draw, which is enough because the
// tests look at rectangles, visibility and colours. Items are placed by their centre.
Node* image(float width, float height) {
    Node* node = Node::create();
    node->setContentSize({width, height});
    return node;
}

// Stands for the game beneath the menu. It claims what it gets, so its count is the number of
// touches the menu let through.
class CountingLayer : public engine::Layer {
  public:
    int began = 0;
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
};

// The scene owns the layer, the menu and the item; the pointers here are plain references that
// hold nothing alive. A test that removes a node must stop using its pointer.
class MenuTest : public ::testing::Test {
  protected:
    MenuTest() {
        engine::Scene* scene = engine::Scene::create();
        m_under = engine::createAutoreleased<CountingLayer>();
        m_under->setTouchEnabled(true);
        scene->addChild(m_under);
        m_item = MenuItemSprite::create(image(50, 50), image(50, 50), image(50, 50),
                                        [this](MenuItem*) { ++m_activations; });
        m_item->setPosition(100, 100);  // covers 75..125
        m_menu = Menu::create({m_item});
        scene->addChild(m_menu);
        Director::instance().runWithScene(scene);
    }
    // Declared first, so it is built before the constructor's body creates the first node, and
    // destroyed after the other members.
    Harness m_harness{kTestDesign};
    CountingLayer* m_under = nullptr;
    MenuItemSprite* m_item = nullptr;
    Menu* m_menu = nullptr;
    int m_activations = 0;
};

TEST_F(MenuTest, TapOnAnItemActivatesItAndHidesTheTouchFromTheGame) {
    m_harness.tap({100, 100});
    EXPECT_EQ(m_activations, 1);
    EXPECT_EQ(m_under->began, 0);
    EXPECT_FALSE(m_item->isSelected());
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndLiftingOffActivatesNothing) {
    m_harness.touchDown(0, {100, 100});
    EXPECT_TRUE(m_item->isSelected());
    EXPECT_TRUE(m_item->selectedImage()->isVisible());
    EXPECT_FALSE(m_item->normalImage()->isVisible());
    // Outside the item's 75..125 square. The finger still belongs to the menu, so sliding back to
    // {110, 90} selects the item again.
    m_harness.touchMove(0, {300, 300});
    EXPECT_FALSE(m_item->isSelected());
    EXPECT_TRUE(m_item->normalImage()->isVisible());
    m_harness.touchMove(0, {110, 90});
    EXPECT_TRUE(m_item->isSelected());
    m_harness.touchMove(0, {300, 300});
    m_harness.touchUp(0, {300, 300});
    EXPECT_EQ(m_activations, 0);
    // A second gesture, as a counterpart: what decides is where the finger lifts, not whether it
    // moved.
    m_harness.touchDown(0, {100, 100});
    m_harness.touchMove(0, {120, 120});
    m_harness.touchUp(0, {120, 120});  // moved, but lifted on the item
    EXPECT_EQ(m_activations, 1);
}

TEST_F(MenuTest, ASmallPictureAnswersATouchAreaOfTheLeastSizeAndTheNearestPictureWins) {
    // Two 30-point pictures 10 points apart, their grown 60-point areas overlapping.
    int left = 0;
    int right = 0;
    MenuItem* a = MenuItemSprite::create(image(30, 30), image(30, 30), image(30, 30),
                                         [&](MenuItem*) { ++left; });
    MenuItem* b = MenuItemSprite::create(image(30, 30), image(30, 30), image(30, 30),
                                         [&](MenuItem*) { ++right; });
    a->setPosition(300, 300);  // picture 285..315
    b->setPosition(340, 300);  // picture 325..355
    m_menu->addChild(a);
    m_menu->addChild(b);
    // Areas grow about the picture's centre: a answers x 270..330 and b 310..370, so between 310
    // and 330 both could claim a touch.
    engine::setMinimumTouchSize({60, 60});
    EXPECT_EQ(a->touchRect(), engine::Rect(270, 270, 60, 60));
    EXPECT_EQ(m_item->touchRect(), engine::Rect(70, 70, 60, 60));  // 50 points, grown too

    m_harness.tap({271, 300});  // 14 outside a's picture
    // Inside both areas. The distance to a's picture is 3 across and 13 up, about 13.3; to b's it
    // is 7 and 13, about 14.8. At {323, 300} it is 8 against 2, so b wins there.
    m_harness.tap({318, 328});  // nearer a's picture than b's
    m_harness.tap({323, 300});  // nearer b's
    m_harness.tap({300, 331});  // beyond every area: the game's
    // The least size is set for the whole engine and not for this menu, so it is put back for the
    // tests that follow. The same tap that hit a before now goes to the game, which makes the
    // second of its two touches.
    engine::setMinimumTouchSize({});
    m_harness.tap({271, 300});  // without a least size only the picture answers
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(m_under->began, 2);
}

// The menu must forget an item that leaves it under a finger. The touch itself stays claimed until
// it ends, so the game does not see it begin halfway.
TEST_F(MenuTest, AnItemRemovedWhileAFingerIsOnItIsNeverActivated) {
    m_harness.touchDown(0, {100, 100});
    ASSERT_TRUE(m_item->isSelected());
    m_item->removeFromParent();
    // The item is freed within the next frames, so the fixture's pointer is cleared before it
    // dangles.
    m_item = nullptr;
    m_harness.frames(2);  // nothing else holds the item past the frame
    m_harness.touchMove(0, {110, 110});
    m_harness.touchUp(0, {110, 110});
    EXPECT_EQ(m_activations, 0);
    EXPECT_EQ(m_under->began, 0);
}

TEST_F(MenuTest, ASecondFingerPressesAnotherItemWhileTheFirstIsDown) {
    int secondActivations = 0;
    auto* second = MenuItemSprite::create(image(50, 50), image(50, 50),
                                          [&](MenuItem*) { ++secondActivations; });
    second->setPosition(300, 100);
    m_menu->addChild(second);
    m_harness.touchDown(0, {100, 100});
    m_harness.touchDown(1, {300, 100});
    EXPECT_TRUE(m_item->isSelected());
    EXPECT_TRUE(second->isSelected());
    // An item belongs to one finger at a time. The third finger finds it taken, so the menu
    // declines that touch and the game gets it; lifting it must not disturb the first finger's
    // selection.
    m_harness.touchDown(2, {100, 100});  // an item another finger holds
    EXPECT_EQ(m_under->began, 1);
    m_harness.touchUp(2, {100, 100});
    EXPECT_TRUE(m_item->isSelected());
    m_harness.touchUp(1, {300, 100});
    EXPECT_EQ(secondActivations, 1);
    EXPECT_TRUE(m_item->isSelected());
    m_harness.touchMove(0, {300, 100});  // the first finger may take the second item now
    EXPECT_TRUE(second->isSelected());
    m_harness.touchUp(0, {300, 100});
    EXPECT_EQ(secondActivations, 2);
    // The first finger began on this item but lifted on the other one, and the item under the lift
    // is what gets activated.
    EXPECT_EQ(m_activations, 0);
}

TEST_F(MenuTest, CancelUnselectsWithoutActivating) {
    m_harness.touchDown(0, {100, 100});
    // Lifting the finger at this very spot would activate the item; a cancelled touch ends without
    // a choice having been made.
    m_harness.touchCancel(0);
    EXPECT_FALSE(m_item->isSelected());
    EXPECT_EQ(m_activations, 0);
}

// One way to make the menu refuse a touch: arrange changes the fixture's item or menu before the
// tap. The name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct UnclaimedCase {
    const char* name;
    std::function<void(MenuItemSprite& item, Menu& menu)> arrange;
};

class MenuDeclines : public MenuTest, public ::testing::WithParamInterface<UnclaimedCase> {};

// The same tap that activates the item in the untouched fixture must now reach the layer beneath
// exactly once.
TEST_P(MenuDeclines, LeavesTheTouchToTheGame) {
    GetParam().arrange(*m_item, *m_menu);
    m_harness.tap({100, 100});
    EXPECT_EQ(m_activations, 0) << GetParam().name;
    EXPECT_EQ(m_under->began, 1) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuDeclines,
    ::testing::Values(
        UnclaimedCase{"DisabledItem", [](MenuItemSprite& item, Menu&) { item.setEnabled(false); }},
        UnclaimedCase{"HiddenItem", [](MenuItemSprite& item, Menu&) { item.setVisible(false); }},
        UnclaimedCase{"HiddenMenu", [](MenuItemSprite&, Menu& menu) { menu.setVisible(false); }},
        UnclaimedCase{"HiddenAncestor",
                      [](MenuItemSprite&, Menu& menu) { menu.parent()->setVisible(false); }},
        UnclaimedCase{"DisabledMenu", [](MenuItemSprite&, Menu& menu) { menu.setEnabled(false); }},
        UnclaimedCase{"ElsewhereOnScreen",
                      [](MenuItemSprite& item, Menu&) { item.setPosition(400, 400); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MenuItemSprite, ShowsOneImagePerStateAndPassesTintOn) {
    Harness harness{kTestDesign};
    Node* normal = image(40, 30);
    Node* selected = image(10, 10);
    Node* disabled = image(10, 10);
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    // The size comes from the normal image, not from the smaller ones for the other states.
    EXPECT_EQ(item->contentSize(), engine::Size(40, 30));
    auto shown = [&] {
        return std::vector<bool>{normal->isVisible(), selected->isVisible(), disabled->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    item->selected();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    std::string json;
    item->appendDumpFields(json);
    // The touch rectangle is centred on the item's position, here the origin: 40 x 30 starts at
    // -20, -15.
    EXPECT_EQ(json, ",\"enabled\":false,\"touch\":[-20,-15,40,30]");
    // The item's tint multiplies each image's own.
    selected->setColor({128, 255, 0});
    disabled->setOpacity(128);
    item->setColor({100, 20, 30});
    item->setOpacity(40);
    EXPECT_EQ(selected->color(), (engine::Color3B{128, 255, 0}));
    // Channels are multiplied and divided by 255: 128 * 100 / 255 gives 50, 255 * 20 / 255 gives
    // 20. Opacity works alike, 128 * 40 / 255 gives 20 for the disabled image. The product is kept
    // apart from the image's own colour, which stays as it was set.
    EXPECT_EQ(selected->displayedColor(), (engine::Color4B{50, 20, 0, 40}));
    EXPECT_EQ(disabled->displayedColor(), (engine::Color4B{100, 20, 30, 20}));

    // Without the optional images the normal one stands in.
    Node* only = image(5, 5);
    MenuItemSprite* plain = MenuItemSprite::create(only, nullptr);
    plain->selected();
    plain->setEnabled(false);
    EXPECT_TRUE(only->isVisible());
    // There is no image left to stand in, so no item is made and callers get null.
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr), nullptr);
}

TEST(MenuItemToggle, ActivationShowsTheNextItemBeforeCallingBack) {
    Harness harness{kTestDesign};
    MenuItem* on = MenuItemSprite::create(image(20, 20), nullptr);
    MenuItem* off = MenuItemSprite::create(image(30, 30), nullptr);
    std::vector<int> seen;
    auto* toggle = engine::MenuItemToggle::create(
        [&](MenuItem* sender) {
            // The toggle passes itself as the sender, so the cast is valid. The index read here is
            // already the new one: starting at 0, two activations record 1 and then 0, which also
            // shows the wrap-around.
            seen.push_back(static_cast<engine::MenuItemToggle*>(sender)->selectedIndex());
        },
        {on, off});
    EXPECT_EQ(toggle->selectedItem(), on);
    toggle->activate();
    toggle->activate();
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    // Setting the index directly does not call back; the list still has two entries at the end.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->contentSize(), engine::Size(30, 30));
    // The shown item is the toggle's one child, and the toggle takes on its size.
    EXPECT_EQ(toggle->children().size(), 1u);
    EXPECT_EQ(toggle->children().front(), off);
    toggle->setEnabled(false);
    toggle->activate();
    EXPECT_EQ(seen.size(), 2u);
    // This item is hidden at the moment, so disabling the toggle reaches the items off stage as
    // well.
    EXPECT_FALSE(on->isEnabled());
}

TEST(MenuItemToggle, PassesTintAndOpacityToTheItemItShowsNowAndNext) {
    Harness harness{kTestDesign};
    auto* onImage = image(20, 20);
    auto* offImage = image(20, 20);
    auto* toggle = engine::MenuItemToggle::create(
        nullptr,
        {MenuItemSprite::create(onImage, nullptr), MenuItemSprite::create(offImage, nullptr)});
    // Set while the second item is off stage; it must have the tint when it is shown, not just the
    // item visible now.
    toggle->setColor({0, 255, 0});
    toggle->setOpacity(100);
    EXPECT_EQ(onImage->displayedColor(), (engine::Color4B{0, 255, 0, 100}));
    toggle->setSelectedIndex(1);
    EXPECT_EQ(offImage->displayedColor(), (engine::Color4B{0, 255, 0, 100}));
}

// The toggle keeps the item it hides off stage, without clean-up: its paused actions must not
// keep it alive once the toggle goes.
TEST(MenuItemToggle, ItsItemsAreFreedWithItEvenAfterRunningActions) {
    struct CountedItem : MenuItemSprite {
        // The destructor writes through this pointer without a check, so it is set right after
        // creation.
        int* counter = nullptr;
        ~CountedItem() override { ++*counter; }
    };
    Harness harness{kTestDesign};
    engine::Scene* scene = engine::Scene::create();
    Director::instance().runWithScene(scene);
    int destroyed = 0;
    std::vector<MenuItem*> items;
    for (int i = 0; i < 2; ++i) {
        auto* item = engine::createAutoreleased<CountedItem>(image(20, 20), nullptr, nullptr,
                                                             MenuItem::Callback());
        item->counter = &destroyed;
        // A repeating action does not end by itself, so a hold it has on the item would last until
        // someone removes it.
        item->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
        items.push_back(item);
    }
    auto* toggle = engine::MenuItemToggle::create(nullptr, items);
    Menu* menu = Menu::create({toggle});
    scene->addChild(menu);
    harness.frame();
    toggle->activate();  // the first item leaves the stage, its action paused
    harness.frame();
    // False leaves out the clean-up, so the actions are not removed on the way out. Both items
    // must go all the same, the shown one and the hidden one; the vector above holds plain
    // pointers and keeps neither alive.
    menu->removeFromParent(false);
    harness.frames(2);
    EXPECT_EQ(destroyed, 2);
}

TEST(Menu, AlignsItemsInARowOrColumnAboutItsOrigin) {
    Harness harness{kTestDesign};
    MenuItem* a = MenuItemSprite::create(image(40, 10), nullptr);
    MenuItem* b = MenuItemSprite::create(image(20, 30), nullptr);
    Menu* menu = Menu::create({a, b});
    // The row is 40 + 10 + 20 = 70 wide and starts at -35. The first centre is -35 + 20 = -15, the
    // second -35 + 40 + 10 + 10 = 25.
    menu->alignItemsHorizontally(10);
    EXPECT_EQ(a->position(), Vec2(-15, 0));
    EXPECT_EQ(b->position(), Vec2(25, 0));
    // The column runs downwards: it is 10 + 30 = 40 high and starts at 20, which puts the centres
    // at 15 and -5.
    menu->alignItemsVertically(0);
    EXPECT_EQ(a->position(), Vec2(0, 15));
    EXPECT_EQ(b->position(), Vec2(0, -5));
    menu->addChild(Node::create());  // not an item: refused
    EXPECT_EQ(menu->children().size(), 2u);
}

}  // namespace

namespace {

TEST(MenuItemLabel, GrowsWhileSelectedAndGreysWhileDisabled) {
    Harness harness{kTestDesign};
    engine::Label* label = engine::Label::create("Play", "Arial", 24);
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(label);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->contentSize(), label->contentSizeNow());
    // Rules out the empty match, where both sizes above would be equal because both are zero.
    EXPECT_GT(item->contentSize().width, 0);
    const engine::Rect box = item->rect();
    item->selected();
    // The label grows inside the item and the item itself is not scaled. Otherwise the touch box
    // would grow with the selection, and a finger near the edge would find a different box after
    // pressing.
    EXPECT_FLOAT_EQ(label->scale(), 1.2f);
    EXPECT_EQ(item->rect(), box);  // the touch box stays put
    item->unselected();
    EXPECT_FLOAT_EQ(label->scale(), 1);
    item->setColor({200, 10, 10});
    item->setEnabled(false);
    // The grey replaces the item's colour while it is disabled; it is not multiplied with it.
    EXPECT_EQ(label->color(), (engine::Color3B{126, 126, 126}));
    item->setColor({10, 200, 10});  // remembered for when it is enabled again
    EXPECT_EQ(label->color(), (engine::Color3B{126, 126, 126}));
    item->setEnabled(true);
    EXPECT_EQ(label->color(), (engine::Color3B{10, 200, 10}));
    EXPECT_EQ(engine::MenuItemLabel::create(nullptr), nullptr);
}

}  // namespace
