// Colour science for the fairness checks: sRGB to CIELAB (D65) and simulated colour-vision
// deficiencies (Machado, Oliveira and Fernandes 2009, full severity, in linear RGB).
#pragma once

#include <array>
#include <cstdint>

namespace corvana::pack {

struct Lab {
    float l = 0, a = 0, b = 0;
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<Vision, 4> kVisions = {Vision::Normal, Vision::Protanopia,
                                                   Vision::Deuteranopia, Vision::Tritanopia};
const char* visionName(Vision vision);

/// The colour (8-bit sRGB) as a player with `vision` sees it, in CIELAB.
Lab toLab(const std::uint8_t* rgb, Vision vision = Vision::Normal);
/// CIE76 colour difference.
float deltaE(const Lab& x, const Lab& y);

}  // namespace corvana::pack
