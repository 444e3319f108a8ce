/*
 * Holds the press state and callback of a menu item: the menu calls selected() and unselected() as
 * fingers come and go, and activate() on release, which does nothing for a disabled item.
 */
#include "engine/nodes/menu_item.h"

#include "engine/input/touch.h"

namespace engine {

Rect MenuItem::touchRect() const {
    return touchAreaAround(rect());
}

bool MenuItem::init(Callback callback) {
    if (!Node::init()) return false;
    // With a centred anchor, the menu's alignment can place items by their middles.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may replace itself or drop the last reference to the item.
    RefPtr<MenuItem> keep(this);
    Callback callback = m_callback;
    callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

void MenuItem::appendDumpFields(std::string& json) const {
    json += m_enabled ? ",\"enabled\":true" : ",\"enabled\":false";
    appendTouchArea(json, touchRect());
}

}  // namespace engine
