/*
 * Fills the layer with one swatch for each entry of a fixed table, left to right in table order,
 * once the shared return screen has been set.
 */
#include "ColorLayer.h"

#include <array>

#include "ColorButton.h"

namespace {
// The first is the theme colour of a fresh installation.
constexpr std::array<engine::Color3B, 10> kColors{{{233, 152, 166},
                                                   {147, 180, 45},
                                                   {100, 100, 100},
                                                   {203, 98, 40},
                                                   {200, 185, 30},
                                                   {117, 31, 138},
                                                   {24, 163, 222},
                                                   {87, 218, 152},
                                                   {255, 0, 148},
                                                   {168, 0, 255}}};
}  // namespace

ColorLayer* ColorLayer::create() {
    return engine::createAutoreleased<ColorLayer>();
}

bool ColorLayer::init() {
    if (!Layer::init()) return false;
    // ColorLayer2 sets the same static value, so it has to be set again on every creation;
    // otherwise a touch here could still lead to the mode selection.
    ColorButton::setTargetSceneToReturnTo(TargetSceneMain);
    ColorButton::addRowToLayer(this, kColors);
    return true;
}
