// The pack's pictures: SVG sources rasterised to PNG at the sizes the screens lay out, the
// generated profile pictures, and the PNG check.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvana::pack::media {

struct Picture {
    std::string_view name;    // file in the pack, e.g. "clockbig.png"
    std::string_view source;  // SVG in content/pictures, e.g. "clock.svg"
    int width;
    int height;
    bool tinted = false;  // the game multiplies it by a colour, so it must be near white
};

/// Every picture the game names, except the profile pictures.
const std::vector<Picture>& pictures();

constexpr int kAvatars = 30;
constexpr int kAvatarSize = 200;
/// "ph1.png" ... "ph30.png".
std::string avatarName(int index);
/// SVG documents of the 30 profile pictures for a seed; no two alike.
std::vector<std::string> avatarSvgs(std::uint32_t seed);

/// Renders an SVG document to a `width` × `height` PNG; "" or the fault.
std::string rasterizeSvg(const std::string& svg, int width, int height,
                         const std::filesystem::path& out);

/// What the check needs to know of a decoded PNG.
struct PngFacts {
    int width = 0;
    int height = 0;
    int cornerAlpha = 0;     // the least opaque of the four corner pixels, 0..255
    int centreAlpha = 0;     // 0..255
    double lightness = 0.0;  // mean brightest channel of the visible pixels, 0..255
};

/// Decodes a PNG; "" with its facts, or the fault.
std::string readPng(const std::filesystem::path& file, PngFacts& facts);

}  // namespace corvana::pack::media
