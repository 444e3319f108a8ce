// A package made from a player's own photos: each JPEG or PNG is centre-cropped and scaled to
// 370 × 370, and five well-separated textured regions get a synthesised edit (colour shift,
// mirror, clone from a neighbour, blur-out, rotation) that passes the generator's checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Photo.h"

namespace corvana::pack {

/// A photo's edge length must reach this before scaling, or it is skipped as too small.
inline constexpr int kImportMinSide = 185;

/// Decodes a JPEG or PNG file and makes it the 370 × 370 centre crop; empty image and `why`
/// when the file is unreadable, truncated, not a picture or too small.
Image loadPhoto(const std::filesystem::path& file, std::string& why);

/// Five fair differences synthesised on `photo.image`; false when the picture has too little
/// in it to hide five.
bool synthesiseDifferences(int level, int slot, std::uint32_t seed, Photo& photo);

/// Writes package `package` (24 photos, their patches, the data file) into `out` from the
/// pictures in `photos`, repeating pictures when fewer than 24 are usable. Skipped files and
/// the final error are lines in `messages`; false when no usable photo remains.
bool importPackage(const std::filesystem::path& photos, const std::filesystem::path& out,
                   int package, std::uint32_t seed, std::vector<std::string>& messages);

}  // namespace corvana::pack
