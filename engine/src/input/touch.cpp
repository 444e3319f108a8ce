/*
 * Grows small touch targets to a shared minimum size, and gives touch receivers defaults that
 * decline every touch and take them out of dispatch when they die.
 */
#include "engine/input/touch.h"

#include "engine/input/wheel.h"

#include "engine/director/director.h"

#include <algorithm>

namespace engine {

namespace {
Size gMinimumTouchSize;
}  // namespace

void setMinimumTouchSize(Size points) {
    gMinimumTouchSize = points;
}

Size minimumTouchSize() {
    return gMinimumTouchSize;
}

// Each axis grows on its own about the box's centre: with a 44 by 44 minimum, a 20 by 60 box
// becomes 44 by 60, its left edge 12 further left.
Rect touchAreaAround(const Rect& box) {
    const float width = std::max(box.size.width, gMinimumTouchSize.width);
    const float height = std::max(box.size.height, gMinimumTouchSize.height);
    return Rect(box.midX() - width / 2, box.midY() - height / 2, width, height);
}

TouchDelegate::~TouchDelegate() {
    // A receiver that dies registered would be called through a dangling pointer.
    Director::instance().touchDispatcher().removeDelegate(this);
}

bool TouchDelegate::onTouchBegan(Touch*) {
    return false;
}
void TouchDelegate::onTouchMoved(Touch*) {}
void TouchDelegate::onTouchEnded(Touch*) {}
void TouchDelegate::onTouchCancelled(Touch*) {}

WheelDelegate::~WheelDelegate() {
    Director::instance().removeWheelDelegate(this);
}

}  // namespace engine
