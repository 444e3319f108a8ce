#include "engine/nodes/menu_item.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
Size gMinimumTouchSize;
}  // namespace

void MenuItem::setMinimumTouchSize(Size points) {
    gMinimumTouchSize = points;
}

Size MenuItem::minimumTouchSize() {
    return gMinimumTouchSize;
}

Rect MenuItem::touchRect() const {
    const Rect box = rect();
    const float width = std::max(box.size.width, gMinimumTouchSize.width);
    const float height = std::max(box.size.height, gMinimumTouchSize.height);
    return Rect(box.midX() - width / 2, box.midY() - height / 2, width, height);
}

bool MenuItem::init(Callback callback) {
    if (!Node::init()) return false;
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
    const Rect touch = touchRect();
    char area[128];
    std::snprintf(area, sizeof area, ",\"touch\":[%g,%g,%g,%g]", double(touch.origin.x),
                  double(touch.origin.y), double(touch.size.width), double(touch.size.height));
    json += area;
}

}  // namespace engine
