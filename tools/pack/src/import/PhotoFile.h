// Reading a player's photo file as a phone or camera saved it: JPEG, PNG, WebP or HEIC/HEIF,
// turned upright by its EXIF orientation and converted to sRGB from its embedded profile.
// Nothing is allocated for the pixels before the header's size passes the limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace corvana::pack {

/// Photos larger than this are refused before decoding: a header can claim any size.
inline constexpr std::int64_t kMaxPhotoPixels = 100'000'000;

struct DecodedPhoto {
    Image image;        // upright, sRGB; empty when the file is refused
    int fullWidth = 0;  // upright size before any reduced-scale decode
    int fullHeight = 0;
    std::string why;                 // why the file was refused
    std::vector<std::string> notes;  // what was wrong but survivable (a damaged profile, ...)
};

/// Decodes `bytes`; when the decoder can (JPEG, WebP), at a reduced scale whose shorter side
/// still reaches `wantedSide` (0: full size).
DecodedPhoto decodePhoto(const std::vector<std::uint8_t>& bytes, int wantedSide);

}  // namespace corvana::pack
