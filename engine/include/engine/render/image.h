// Decoded pixels in memory: RGBA, 8 bits a channel, rows top to bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA

    /// PNG or JPEG from memory or a file; an empty image (and one log line) when undecodable.
    static Image decode(const std::uint8_t* bytes, std::size_t size, const std::string& nameForLog);
    static Image load(const std::string& path);
    bool savePng(const std::string& path) const;
};

}  // namespace engine
