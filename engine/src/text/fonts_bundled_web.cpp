// Fonts where there is no fontconfig (the browser): the font files the build ships in one
// folder, best first by file name, every family served by them. As with fontconfig, a string
// gets the first font having all its characters, else the one having the most.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/base/log.h"
#include "text/font_files.h"
#include "text/fonts.h"

namespace engine::text {

namespace {

constexpr const char* kFontDir = "/fonts";
// Coverage is a property of the face, not the size: one size answers it for all.
constexpr int kProbeSize = 16;

const std::vector<std::string>& bundledFonts() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(kFontDir, error)) {
            if (entry.is_regular_file(error)) found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        if (found.empty()) log("text: no fonts in [%s]", kFontDir);
        return found;
    }();
    return files;
}

/// The characters that must have glyphs (control characters need none).
std::vector<Uint32> charactersOf(const std::string& utf8) {
    std::vector<Uint32> characters;
    char* wide = SDL_iconv_string("UTF-32LE", "UTF-8", utf8.c_str(), utf8.size() + 1);
    if (!wide) return characters;
    for (const Uint32* c = reinterpret_cast<const Uint32*>(wide); *c; ++c) {
        if (*c >= 0x20) characters.push_back(*c);
    }
    SDL_free(wide);
    return characters;
}

}  // namespace

TTF_Font* fontFor(const std::string& /*family*/, float pointSize, const std::string& utf8) {
    const std::vector<std::string>& files = bundledFonts();
    if (files.empty()) return nullptr;
    const std::vector<Uint32> wanted = charactersOf(utf8);
    const std::string* chosen = &files.front();
    std::size_t bestCoverage = 0;
    for (const std::string& file : files) {
        TTF_Font* probe = openFontFile(file, 0, kProbeSize);
        if (!probe) continue;
        const auto coverage =
            static_cast<std::size_t>(std::count_if(wanted.begin(), wanted.end(), [probe](Uint32 c) {
                return TTF_GlyphIsProvided32(probe, c) != 0;
            }));
        if (coverage == wanted.size()) {
            chosen = &file;
            break;
        }
        if (coverage > bestCoverage) {
            bestCoverage = coverage;
            chosen = &file;
        }
    }
    return openFontFile(*chosen, 0, std::max(1, int(std::lround(pointSize))));
}

}  // namespace engine::text
