// Embedded colour profiles (Display P3, Adobe RGB, ...) converted to sRGB with lcms2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace corvana::pack {

/// Converts `image` in place from the RGB profile `icc` to sRGB. False with `why` when the
/// profile is damaged or not an RGB one; the image is then left as it was.
bool convertToSrgb(Image& image, const std::vector<std::uint8_t>& icc, std::string& why);

/// `image` (its size set) filled from CMYK pixels, 4 bytes each, through the CMYK profile
/// `icc` when there is one, else by the plain ink formula. `inverted`: 0 is full ink, as
/// Adobe's JPEGs store it. False when the profile could not be used (the formula was).
bool cmykToSrgb(const std::vector<std::uint8_t>& cmyk, bool inverted,
                const std::vector<std::uint8_t>& icc, Image& image);

}  // namespace corvana::pack
