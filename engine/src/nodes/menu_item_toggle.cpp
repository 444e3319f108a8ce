/*
 * An item that steps through a list of inner items, one per activation. Just the current one is a
 * child, and the toggle takes on its size; m_index says which it is, negative meaning none yet.
 * Pressed looks go to the current item, while enabling, colour and opacity go to the whole list so
 * that a later switch needs no catching up.
 */
#include "engine/nodes/menu_item_toggle.h"

#include "engine/base/log.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(Callback callback, std::initializer_list<MenuItem*> items) {
    return create(std::move(callback), std::vector<MenuItem*>(items));
}

MenuItemToggle* MenuItemToggle::create(Callback callback, const std::vector<MenuItem*>& items) {
    return createAutoreleased<MenuItemToggle>(std::move(callback), items);
}

bool MenuItemToggle::init(Callback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::init(std::move(callback))) return false;
    for (MenuItem* item : items) {
        if (!item) continue;
        m_items.push_back(item);
        // An item that is not showing has no parent to hold a reference to it, so the toggle keeps
        // this list beside the raw pointers.
        m_itemRefs.emplace_back(item);
    }
    if (m_items.empty()) {
        log("MenuItemToggle: no items");
        return false;
    }
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::setSelectedIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        log("MenuItemToggle: index %d out of range", index);
        return;
    }
    if (index == m_index) return;
    // No cleanup, so the outgoing item keeps its actions and timers, paused, for its next turn.
    if (MenuItem* current = selectedItem()) removeChild(current, false);
    m_index = index;
    MenuItem* item = m_items[static_cast<std::size_t>(index)];
    const Size size = item->contentSize();
    setContentSize(size);
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(size.width / 2, size.height / 2);
    addChild(item);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return m_index < 0 ? nullptr : m_items[static_cast<std::size_t>(m_index)];
}

void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    // Moves on before the callback, which therefore sees the new index. With three items, index 2
    // gives (2 + 1) % 3 = 0. The divisor is not zero because init refuses an empty list.
    setSelectedIndex((m_index + 1) % static_cast<int>(m_items.size()));
    // Runs the toggle's own callback; the inner item's callback is not called.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    selectedItem()->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    selectedItem()->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : m_items) item->setEnabled(enabled);
}

// Every item takes the tint, so the one shown next wears it too.
void MenuItemToggle::setColor(Color3B color) {
    MenuItem::setColor(color);
    for (MenuItem* item : m_items) item->setColor(color);
}

void MenuItemToggle::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (MenuItem* item : m_items) item->setOpacity(opacity);
}

}  // namespace engine
