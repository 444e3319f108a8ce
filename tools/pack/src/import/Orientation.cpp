/*
 * Builds the upright picture by walking its output pixels and copying for each the stored pixel
 * that lands there, so no output pixel is left unset.
 */
#include "Orientation.h"

#include <algorithm>

namespace corvana::pack {

Image applyOrientation(Image stored, int orientation) {
    if (orientation < 2 || orientation > 8 || stored.empty()) return stored;
    const int w = stored.width, h = stored.height;
    // Values 5 to 8 exchange the axes, so a 4 × 3 picture comes out 3 × 4.
    const bool swaps = orientation >= 5;
    Image out{swaps ? h : w, swaps ? w : h, std::vector<std::uint8_t>(stored.rgb.size())};
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2:
                    sx = w - 1 - x;
                    break;
                case 3:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 4:
                    sy = h - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                // With a 4 × 3 picture, output (0, 0) reads stored (0, 2) and output (2, 0) reads
                // stored (0, 0): a quarter turn clockwise.
                case 6:
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y;
                    sy = x;
                    break;
            }
            std::copy_n(stored.at(sx, sy), 3, out.at(x, y));
        }
    }
    return out;
}

}  // namespace corvana::pack
