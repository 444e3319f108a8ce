#include "engine/nodes/menu.h"

#include "engine/base/log.h"
#include "engine/director/director.h"

namespace engine {

namespace {
bool isShown(const Node* node) {
    for (; node; node = node->parent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

// A row or column: each item's extent along the axis, scaled.
float itemExtent(const Node* item, bool horizontal) {
    return horizontal ? item->contentSize().width * item->scaleX()
                      : item->contentSize().height * item->scaleY();
}
}  // namespace

Menu* Menu::create() {
    return createAutoreleased<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Menu::addChild(Node* child, int z, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        log("Menu: only menu items can be added, got %s", child->className());
        return;
    }
    Layer::addChild(child, z, tag);
}

void Menu::alignItemsHorizontally(float padding) {
    float total = 0;
    for (const Node* child : children()) total += itemExtent(child, true) + padding;
    float x = -(total - padding) / 2;
    for (Node* child : children()) {
        const float width = itemExtent(child, true);
        child->setPosition(x + width / 2, 0);
        x += width + padding;
    }
}

void Menu::alignItemsVertically(float padding) {
    float total = 0;
    for (const Node* child : children()) total += itemExtent(child, false) + padding;
    float y = (total - padding) / 2;
    for (Node* child : children()) {
        const float height = itemExtent(child, false);
        child->setPosition(0, y - height / 2);
        y -= height + padding;
    }
}

void Menu::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, TouchDispatcher::kMenuPriority,
                                                               true);
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    if (!m_enabled || !isShown(this)) return nullptr;
    const auto& items = children();
    // Last drawn is on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = static_cast<MenuItem*>(*it);
        if (item->isVisible() && item->isEnabled() && item->rect().containsPoint(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (m_trackedTouch != -1) return false;  // one finger at a time
    sortChildrenIfNeeded();
    MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    m_trackedTouch = touch->id();
    m_selected = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch->id() != m_trackedTouch) return;
    MenuItem* item = itemAt(touch->location());
    if (item == m_selected) return;
    if (m_selected) m_selected->unselected();
    m_selected = item;
    if (m_selected) m_selected->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (touch->id() != m_trackedTouch) return;
    m_trackedTouch = -1;
    RefPtr<MenuItem> selected(std::exchange(m_selected, nullptr));
    if (!selected) return;
    selected->unselected();
    if (itemAt(touch->location()) == selected.get()) selected->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch->id() != m_trackedTouch) return;
    m_trackedTouch = -1;
    if (m_selected) std::exchange(m_selected, nullptr)->unselected();
}

void Menu::onExit() {
    // The dispatcher forgets our touch when we unregister; drop the selection with it.
    if (m_selected) std::exchange(m_selected, nullptr)->unselected();
    m_trackedTouch = -1;
    Layer::onExit();
}

}  // namespace engine
