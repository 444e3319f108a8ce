// Text to pictures: white glyphs on transparent pixels, tinted when drawn.
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/nodes/label.h"
#include "engine/render/image.h"

namespace engine::text {

/// Box 0 × 0: a picture as large as the text, lines broken only at newlines. Otherwise a
/// picture of the box with the text wrapped to its width, aligned, and centred vertically.
Image renderText(const std::string& utf8, const std::string& family, float size, Size box,
                 TextAlignment alignment);

/// The size renderText gives for a box of 0 × 0, without drawing anything.
Size measureText(const std::string& utf8, const std::string& family, float size);

}  // namespace engine::text
