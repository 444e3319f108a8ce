// EXIF orientation: how a stored picture must be flipped or turned to stand upright.
#pragma once

#include "Image.h"

namespace corvana::pack {

/// The picture turned upright for EXIF orientation 1..8; other values leave it as it is.
Image applyOrientation(Image stored, int orientation);

}  // namespace corvana::pack
