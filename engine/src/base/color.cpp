/*
 * Converts float colour channels to bytes, clamping first: 1.2 becomes 255, and 0.5 gives 127.5,
 * rounded to 128.
 */
#include "engine/base/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color4B Color4F::toBytes() const {
    return {toByte(r), toByte(g), toByte(b), toByte(a)};
}

}  // namespace engine
