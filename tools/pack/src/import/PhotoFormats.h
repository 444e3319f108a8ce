// The decoders behind decodePhoto, one a format. Each fills the image as stored (before its
// orientation), its EXIF orientation (1..8) and its ICC profile bytes when it has them, and
// asks for its memory once the header has told it the size, before any pixel buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "PhotoFile.h"

namespace corvana::pack {

/// Where a photo's bytes come from: memory, or an open file read as the decoder goes.
class PhotoInput {
  public:
    PhotoInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    PhotoInput(std::FILE* file, std::size_t size) : m_file(file), m_size(size) {}

    /// Up to `count` bytes from the current position; fewer at the end.
    std::size_t read(void* into, std::size_t count);
    /// The bytes from the current position to the end (a file is read, `size` at most).
    bool rest(std::vector<std::uint8_t>& bytes);
    bool seek(std::size_t position);
    std::size_t position() const { return m_offset; }
    std::size_t size() const { return m_size; }

  private:
    const std::uint8_t* m_data = nullptr;
    std::FILE* m_file = nullptr;
    std::size_t m_size = 0;
    std::size_t m_offset = 0;
};

/// What every decoder is given: the side it must reach and the budget it asks memory of.
struct DecodeRequest {
    int wantedSide = 0;  // 0: full size
    PhotoMemory* memory = nullptr;
};

struct StoredPhoto {
    Image image;
    int width = 0, height = 0;  // as the header says, before any reduced-scale decode
    int orientation = 1;        // the EXIF value; 1 when there is none
    bool orientationDamaged = false;
    std::vector<std::uint8_t> icc;
    bool iccDamaged = false;
    std::string error;
    PhotoMemory::Share memory;  // held while the pixels are being worked on
};

bool looksLikePng(const std::uint8_t* bytes, std::size_t size);
bool looksLikeWebp(const std::uint8_t* bytes, std::size_t size);
bool looksLikeHeif(const std::uint8_t* bytes, std::size_t size);

StoredPhoto readJpegPhoto(PhotoInput& input, const DecodeRequest& request);
StoredPhoto readPngPhoto(PhotoInput& input, const DecodeRequest& request);
StoredPhoto readWebpPhoto(PhotoInput& input, const DecodeRequest& request);
/// HEIF carries its turn in the container and libheif applies it, so orientation stays 1.
StoredPhoto readHeifPhoto(PhotoInput& input, const DecodeRequest& request);

/// The orientation in an EXIF block (TIFF header first, or with the "Exif\0\0" prefix);
/// 1 when it names none, `damaged` when the block cannot be read or the value is not 1..8.
int exifOrientation(const std::uint8_t* data, std::size_t size, bool& damaged);

/// Whether width × height stays within kMaxPhotoPixels (and both are positive).
bool sizeAllowed(std::int64_t width, std::int64_t height, std::string& why);

/// The size check, then the memory: `bytes` asked of the request's budget into `out.memory`.
bool admit(std::int64_t width, std::int64_t height, std::int64_t bytes,
           const DecodeRequest& request, StoredPhoto& out);

}  // namespace corvana::pack
