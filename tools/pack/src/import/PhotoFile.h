// Reading a player's photo file as a phone or camera saved it: JPEG, PNG, WebP or HEIC/HEIF,
// turned upright by its EXIF orientation and converted to sRGB from its embedded profile.
// Nothing is allocated for the pixels before the header's size passes the limit and the
// memory budget has room; JPEG, PNG and HEIC files are read as they decode, not whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Image.h"
#include "PhotoMemory.h"

namespace corvana::pack {

/// Photos larger than this are refused before decoding: a header can claim any size.
inline constexpr std::int64_t kMaxPhotoPixels = 100'000'000;
/// Files larger than this are refused before reading: a camera folder holds videos too.
inline constexpr std::int64_t kMaxPhotoFileBytes = 256'000'000;
/// HEIF's side limits inside libheif: a grid or a coded picture can decode far larger than its
/// header says, and libheif checks a side (not an area) before it makes the picture. A HEIF
/// may decode to its header's longer side or this usual one, whichever is more, on both sides,
/// and to kMaxHeifSide at most, so that even a square of it fits kPhotoMemoryBytes.
inline constexpr int kHeifUsualSide = 8192;
inline constexpr int kMaxHeifSide = 14000;

struct DecodedPhoto {
    Image image;        // upright, sRGB; empty when the file is refused
    int fullWidth = 0;  // upright size before any reduced-scale decode
    int fullHeight = 0;
    std::string why;                 // why the file was refused
    std::vector<std::string> notes;  // what was wrong but survivable (a damaged profile, ...)
    PhotoMemory::Share memory;       // what the image takes of the budget, until released
};

/// Decodes `bytes`; when the decoder can (JPEG, WebP), at a reduced scale whose shorter side
/// still reaches `wantedSide` (0: full size). With `memory`, waits for its share of it.
DecodedPhoto decodePhoto(const std::vector<std::uint8_t>& bytes, int wantedSide,
                         PhotoMemory* memory = nullptr);
/// As above from a file, refused before reading when it is not a regular file or is larger
/// than kMaxPhotoFileBytes.
DecodedPhoto decodePhotoFile(const std::filesystem::path& file, int wantedSide,
                             PhotoMemory* memory = nullptr);

/// Why a file cannot be a photo before a byte of it is read (a folder, a device, a pipe, too
/// big a file); empty when it may be one.
std::string refusedBeforeReading(const std::filesystem::path& file);

}  // namespace corvana::pack
