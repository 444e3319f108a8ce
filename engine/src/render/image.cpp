// Decoding and encoding through SDL2_image; pixels are always kept as RGBA bytes.
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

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
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, int(size));
    SurfacePtr decoded(stream ? IMG_Load_RW(stream, 1) : nullptr);
    if (!decoded) {
        log("image: cannot decode (%s) [%s]", IMG_GetError(), nameForLog.c_str());
        return {};
    }
    return render::imageFromSurface(decoded.get(), nameForLog);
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
    if (!surface || IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        log("image: cannot save (%s) [%s]", IMG_GetError(), path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
