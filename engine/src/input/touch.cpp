#include "engine/input/touch.h"

#include "engine/input/wheel.h"

#include "engine/director/director.h"

namespace engine {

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
