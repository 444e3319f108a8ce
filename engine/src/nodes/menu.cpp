/*
 * Turns touches into presses of menu items and lays those items out in rows or columns. A touch
 * that begins on an item is recorded under its finger's id in m_selections; moves repeat the hit
 * test and shift the highlight, and the end activates the item if the finger still hits it.
 * Several fingers can press at once, though not the same item.
 */
#include "engine/nodes/menu.h"

#include <algorithm>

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

// A null child passes this filter and goes on to the base class. Refusing other node types is what
// makes the unchecked cast in itemAt valid.
void Menu::addChild(Node* child, int z, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        log("Menu: only menu items can be added, got %s", child->className());
        return;
    }
    Layer::addChild(child, z, tag);
}

// Centres the row on the menu's origin. Widths 40 and 60 with padding 10 add up to 120, less the
// one trailing padding: x starts at -55 and the item centres land at -35 and 25.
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
    // The column runs downwards from its top edge, so the first child added is the highest.
    // Heights 20 and 30 with padding 10 start at 30 and put the centres at 20 and -15.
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

// The start, the moves and the end of a touch all come through here, so disabling or hiding the
// menu during a press makes the release miss as well.
MenuItem* Menu::itemAt(Vec2 worldPoint, int fingerId) {
    if (!m_enabled || !isShown(this)) return nullptr;
    const std::vector<Node*>& items = drawOrder();
    // A picture under the finger wins, the last drawn (on top) first; else the item whose
    // grown touch area holds the point and whose picture lies nearest.
    MenuItem* nearest = nullptr;
    float nearestDistance = 0;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = static_cast<MenuItem*>(*it);
        if (!item->isVisible() || !item->isEnabled()) continue;
        // A direct hit replaces any candidate found earlier through its grown area, and ends the
        // search.
        if (item->rect().containsPoint(worldPoint)) {
            nearest = item;
            break;
        }
        if (!item->touchRect().containsPoint(worldPoint)) continue;
        const float distance = item->rect().distanceTo(worldPoint);
        // The strict comparison keeps the item drawn later when two are equally far away.
        if (!nearest || distance < nearestDistance) {
            nearest = item;
            nearestDistance = distance;
        }
    }
    if (!nearest) return nullptr;
    // An item held by another finger yields nullptr, not the next best item.
    const bool heldByAnother =
        std::any_of(m_selections.begin(), m_selections.end(), [&](const auto& selection) {
            return selection.first != fingerId && selection.second.get() == nearest;
        });
    return heldByAnother ? nullptr : nearest;
}

// A null item clears the highlight but keeps the finger's entry, so sliding back onto an item
// selects it again.
void Menu::select(int fingerId, MenuItem* item) {
    RefPtr<MenuItem>& selection = m_selections[fingerId];
    if (selection.get() == item) return;
    if (selection) selection->unselected();
    selection = item;
    if (item) item->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    MenuItem* item = itemAt(touch->location(), touch->id());
    // Without an entry in m_selections, later events of this finger are ignored.
    if (!item) return false;
    select(touch->id(), item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_selections.contains(touch->id())) return;
    select(touch->id(), itemAt(touch->location(), touch->id()));
}

void Menu::onTouchEnded(Touch* touch) {
    auto found = m_selections.find(touch->id());
    if (found == m_selections.end()) return;
    // The entry leaves the map before any item code runs, so a callback that reaches back into the
    // menu finds no stale selection, and the local reference keeps the item alive meanwhile.
    const RefPtr<MenuItem> selected = std::move(found->second);
    m_selections.erase(found);
    if (!selected) return;
    selected->unselected();
    // An item taken out of the menu while the finger was down is never activated.
    if (itemAt(touch->location(), touch->id()) == selected.get()) selected->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    auto found = m_selections.find(touch->id());
    if (found == m_selections.end()) return;
    const RefPtr<MenuItem> selected = std::move(found->second);
    m_selections.erase(found);
    if (selected) selected->unselected();
}

void Menu::onExit() {
    // The dispatcher forgets our touches when we unregister; drop the selections with them.
    std::map<int, RefPtr<MenuItem>> selections;
    // Swapping empties the member first, so an unselected() override that leads back into the menu
    // can't disturb the loop below.
    selections.swap(m_selections);
    for (auto& [finger, item] : selections) {
        if (item) item->unselected();
    }
    Layer::onExit();
}

}  // namespace engine
