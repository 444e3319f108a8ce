/*
 * Joins a fixed table of eight colours with two random ones and hands the ten to the swatch row,
 * after setting the shared return screen to the mode selection.
 */
#include "ColorLayer2.h"

#include <algorithm>
#include <array>

#include "ColorButton.h"
#include "Helper.h"

namespace {
constexpr std::array<engine::Color3B, 8> kFixedColors{{{50, 50, 150},
                                                       {165, 0, 225},
                                                       {0, 170, 173},
                                                       {231, 113, 189},
                                                       {247, 150, 8},
                                                       {50, 150, 50},
                                                       {150, 50, 50},
                                                       {0, 0, 0}}};
}  // namespace

ColorLayer2* ColorLayer2::create() {
    return engine::createAutoreleased<ColorLayer2>();
}

bool ColorLayer2::init() {
    if (!Layer::init()) return false;
    ColorButton::setTargetSceneToReturnTo(TargetSceneGameSelection);
    // Sized for the fixed colours plus two: the copy fills slots 0 to 7, and slots 8 and 9 stay
    // black until the random draws below. A longer fixed table needs a larger array and new
    // indices.
    std::array<engine::Color3B, 10> colors{};
    std::copy(kFixedColors.begin(), kFixedColors.end(), colors.begin());
    // New random swatches every time the mode selection is built.
    colors[8] = Helper::getRandomColor3B();
    colors[9] = Helper::getRandomColor3B();
    ColorButton::addRowToLayer(this, colors);
    return true;
}
