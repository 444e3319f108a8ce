// Decoding through libpng and libjpeg, encoding through SDL2_image; pixels are always kept as
// RGBA bytes. Only PNG and JPEG are decoded: SDL2_image's other readers crash on malformed
// files, and its PNG reader loops forever on some truncated ones. JPEGs go to libjpeg(-turbo)
// straight into the picture's RGBA rows: one allocation and no conversion pass.
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "render/surface_image.h"

namespace engine {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// R, G, B, A bytes in memory whatever the machine's byte order.
constexpr Uint32 kRgbaBytes = SDL_PIXELFORMAT_RGBA32;
// Far above any picture the game shows; a header claiming more would exhaust memory.
constexpr int kMostPixelsASide = 8192;

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof kPngSignature &&
           std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}

bool isJpeg(const std::uint8_t* bytes, std::size_t size) {
    return size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

bool sizeAllowed(long width, long height) {
    return width > 0 && height > 0 && width <= kMostPixelsASide && height <= kMostPixelsASide;
}

Image decodePng(const std::uint8_t* bytes, std::size_t size, const std::string& nameForLog) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size)) {
        log("image: cannot decode (%s) [%s]", png.message, nameForLog.c_str());
        return {};
    }
    if (!sizeAllowed(long(png.width), long(png.height))) {
        png_image_free(&png);
        log("image: %ux%u pixels is too large [%s]", png.width, png.height, nameForLog.c_str());
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        log("image: cannot decode (%s) [%s]", png.message, nameForLog.c_str());
        return {};
    }
    return image;
}

// Width and height from the first frame header, before any pixel memory is asked for.
std::optional<std::pair<int, int>> jpegSize(const std::uint8_t* bytes, std::size_t size) {
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xff) return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        const bool frameHeader =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frameHeader) {
            if (length < 7 || at + 9 > size) return std::nullopt;
            return std::pair(int(bytes[at + 7]) << 8 | bytes[at + 8],
                             int(bytes[at + 5]) << 8 | bytes[at + 6]);
        }
        if (marker == 0xda || length < 2) return std::nullopt;  // scan data before a frame
        at += 2 + length;
    }
    return std::nullopt;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    error->manager.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings about damaged data are libjpeg's to recover from; the caller logs real failures.
void jpegWarned(j_common_ptr, int) {}

/// Decodes into `pixels` (RGBA rows of width x height). Only trivially destructible locals
/// live here, as the jump back from libjpeg's error handler requires.
bool decompressJpeg(const std::uint8_t* bytes, std::size_t size, int width, int height,
                    std::vector<std::uint8_t>& pixels, JpegError& error) {
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.emit_message = jpegWarned;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The frame header was checked before; a file that says otherwise now is refused.
    if (int(info.output_width) != width || int(info.output_height) != height ||
        info.output_components != 4) {
        std::snprintf(error.message, sizeof error.message, "inconsistent frame size");
        jpeg_destroy_decompress(&info);
        return false;
    }
    const std::size_t rowBytes = std::size_t(width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

Image decodeJpeg(const std::uint8_t* bytes, std::size_t size, const std::string& nameForLog) {
    const auto dimensions = jpegSize(bytes, size);
    if (!dimensions || !sizeAllowed(dimensions->first, dimensions->second)) {
        log("image: no usable JPEG frame header [%s]", nameForLog.c_str());
        return {};
    }
    Image image;
    image.width = dimensions->first;
    image.height = dimensions->second;
    image.rgba.resize(std::size_t(image.width) * std::size_t(image.height) * 4);
    JpegError error{};
    if (!decompressJpeg(bytes, size, image.width, image.height, image.rgba, error)) {
        log("image: cannot decode (%s) [%s]", error.message, nameForLog.c_str());
        return {};
    }
    return image;
}

}  // namespace

namespace render {

Image imageFromSurface(SDL_Surface* surface, const std::string& nameForLog) {
    SurfacePtr converted(surface ? SDL_ConvertSurfaceFormat(surface, kRgbaBytes, 0) : nullptr);
    if (!converted || converted->w <= 0 || converted->h <= 0) {
        log("image: cannot convert (%s) [%s]", SDL_GetError(), nameForLog.c_str());
        return {};
    }
    Image image;
    image.width = converted->w;
    image.height = converted->h;
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    image.rgba.resize(rowBytes * std::size_t(image.height));
    SDL_LockSurface(converted.get());
    const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.rgba[rowBytes * std::size_t(y)],
                    source + std::size_t(y) * std::size_t(converted->pitch), rowBytes);
    }
    SDL_UnlockSurface(converted.get());
    return image;
}

}  // namespace render

std::uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

Image Image::decode(const std::uint8_t* bytes, std::size_t size, const std::string& nameForLog) {
    if (!bytes || size == 0 || size > std::size_t(INT32_MAX)) {
        log("image: nothing to decode [%s]", nameForLog.c_str());
        return {};
    }
    if (isPng(bytes, size)) return decodePng(bytes, size, nameForLog);
    if (isJpeg(bytes, size)) return decodeJpeg(bytes, size, nameForLog);
    log("image: not a PNG or JPEG picture [%s]", nameForLog.c_str());
    return {};
}

Image Image::load(const std::string& path) {
    const std::optional<Bytes> bytes = FileUtils::instance().read(path);
    if (!bytes) {
        log("image: cannot read [%s]", path.c_str());
        return {};
    }
    return decode(bytes->data(), bytes->size(), path);
}

bool Image::savePng(const std::string& path) const {
    if (empty() || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        log("image: nothing to save [%s]", path.c_str());
        return false;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba.data()), width, height, 32, width * 4, kRgbaBytes));
    SDL_RWops* file = surface ? SDL_RWFromFile(path.c_str(), "wb") : nullptr;
    // The last bytes reach the disk only when the file closes: a full disk shows there.
    const bool written = file && IMG_SavePNG_RW(surface.get(), file, 0) == 0;
    const bool closed = file && SDL_RWclose(file) == 0;
    if (!written || !closed) {
        log("image: cannot save (%s) [%s]", IMG_GetError(), path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
