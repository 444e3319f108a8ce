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

}  // namespace corvana::pack
