// The decoders behind decodePhoto, one a format. Each fills the image as stored (before its
// orientation), its EXIF orientation (1..8) and its ICC profile bytes when it has them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PhotoFile.h"

namespace corvana::pack {

struct StoredPhoto {
    Image image;
    int width = 0, height = 0;  // as the header says, before any reduced-scale decode
    int orientation = 1;        // the EXIF value; 1 when there is none
    bool orientationDamaged = false;
    std::vector<std::uint8_t> icc;
    bool iccDamaged = false;
    std::string error;
};

bool looksLikePng(const std::vector<std::uint8_t>& bytes);
bool looksLikeWebp(const std::vector<std::uint8_t>& bytes);
bool looksLikeHeif(const std::vector<std::uint8_t>& bytes);

StoredPhoto readJpegPhoto(const std::vector<std::uint8_t>& bytes, int wantedSide);
StoredPhoto readPngPhoto(const std::vector<std::uint8_t>& bytes);
StoredPhoto readWebpPhoto(const std::vector<std::uint8_t>& bytes, int wantedSide);
/// HEIF carries its turn in the container and libheif applies it, so orientation stays 1.
StoredPhoto readHeifPhoto(const std::vector<std::uint8_t>& bytes);

/// The orientation in an EXIF block (TIFF header first, or with the "Exif\0\0" prefix);
/// 1 when it names none, `damaged` when the block cannot be read or the value is not 1..8.
int exifOrientation(const std::uint8_t* data, std::size_t size, bool& damaged);

/// Whether width × height stays within kMaxPhotoPixels (and both are positive).
bool sizeAllowed(std::int64_t width, std::int64_t height, std::string& why);

}  // namespace corvana::pack
