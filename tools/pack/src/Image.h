// An 8-bit RGB picture in memory, rows top to bottom, and its JPEG and PNG coding.
// Decoders answer an empty image and fill `error` on bad input; they never abort.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvana::pack {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3

    bool empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* at(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
    std::uint8_t* at(int x, int y) {
        return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
    /// The rectangle (x, y, w, h) copied out; the caller keeps it inside the image.
    Image crop(int x, int y, int w, int h) const;
    /// `part` copied in with its top-left corner at (x, y), clipped to this image.
    void paste(const Image& part, int x, int y);
};

/// Marker segments a JPEG may carry: an EXIF block (APP1, with its "Exif\0\0" prefix) and an
/// ICC profile (APP2, split as the ICC rule says).
struct JpegMarkers {
    std::vector<std::uint8_t> exif;
    std::vector<std::uint8_t> icc;
};

/// JPEG with 4:4:4 sampling: 8 × 8 blocks that line up with the photo's keep a patch seamless.
std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality,
                                     const JpegMarkers& markers = {});
Image decodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& error);
/// Only the size from the header; false when the bytes are not a JPEG.
bool jpegSize(const std::vector<std::uint8_t>& bytes, int& width, int& height);
bool looksLikeJpeg(const std::vector<std::uint8_t>& bytes);
/// Whether the marker segments from the start up to the image data are well formed. A file
/// unscrambled with the wrong key fails this even when its first bytes came out right.
bool jpegHeaderIntact(const std::vector<std::uint8_t>& bytes);

bool writePng(const Image& image, const std::filesystem::path& path);

/// An image surface (ARGB32 or RGB24) flattened to RGB; alpha is ignored.
Image fromSurface(cairo_surface_t* surface);
/// A new RGB24 surface holding the image; the caller destroys it.
cairo_surface_t* toSurface(const Image& image);

/// The whole of a regular file; false with the reason ("missing", "a folder, not a file",
/// "cannot read: ...") when there is none.
bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
              std::string& error);
/// As above, without the reason: empty and `ok` false when the file cannot be read.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path, bool& ok);
/// Whether a write is on the disk when it answers, or left to whoever writes a whole folder to
/// disk at once (an import's staging copy) or makes it again after a crash (a generated pack).
enum class Durable { Now, Later };
/// The whole file, written beside the target and renamed into place, so on failure the old
/// file stays as it was; on the disk when this answers true unless `Durable::Later`. A device or
/// pipe is written as is.
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               Durable durable = Durable::Now);

}  // namespace corvana::pack
