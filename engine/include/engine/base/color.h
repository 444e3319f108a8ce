// Colours: 3-byte and 4-byte (0..255 channels) and float (0..1 channels).
#pragma once

#include <cstdint>

namespace engine {

// Holds colours as plain values, compares them channel by channel and converts between bytes and
// floats. A default colour is white, and opaque where it has alpha. Color4B can be built from a
// Color3B plus an alpha, and rgb drops that alpha again.
struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa)
        : r(pr), g(pg), b(pb), a(pa) {}
    constexpr Color4B(Color3B c, std::uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    constexpr Color3B rgb() const { return {r, g, b}; }
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
    static constexpr Color4F from(Color4B c) {
        // Dividing by 255, not 256, makes a full byte exactly 1; 166 becomes about 0.651.
        return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    }
    Color4B toBytes() const;
};

namespace colors {
inline constexpr Color3B kWhite{255, 255, 255};
inline constexpr Color3B kBlack{0, 0, 0};
inline constexpr Color3B kGrey{166, 166, 166};
inline constexpr Color3B kRed{255, 0, 0};
inline constexpr Color3B kYellow{255, 255, 0};
}  // namespace colors

}  // namespace engine
