// Photos decoded from memory, as the browser's import will read them: JPEG (with the
// orientation its EXIF block asks for), PNG, WebP and HEIC, each into 8-bit BGR. A photo that
// cannot be decoded gives an empty picture and the reason.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvana::import_smoke {

struct DecodedPhoto {
    cv::Mat bgr;
    int orientation = 1;  // EXIF's 1..8; 1 when the photo names none
    std::string error;
};

// `format` is "jpeg", "png", "webp" or "heic".
DecodedPhoto decodePhoto(std::string_view format, const std::vector<std::uint8_t>& bytes);

}  // namespace corvana::import_smoke
