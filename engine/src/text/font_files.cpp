/*
 * Keeps one process-wide map from file, face and size to the opened font, and starts SDL_ttf when
 * a lookup misses while it is not running.
 */
#include "text/font_files.h"

#include <map>
#include <tuple>

#include "engine/base/log.h"

namespace engine::text {

TTF_Font* openFontFile(const std::string& file, int faceIndex, int pointSize) {
    static auto* opened = new std::map<std::tuple<std::string, int, int>, TTF_Font*>();
    const auto key = std::make_tuple(file, faceIndex, pointSize);
    const auto found = opened->find(key);
    if (found != opened->end()) return found->second;
    // A failed start returns before anything is stored, so the next call tries again, unlike a
    // failed open.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("text: cannot start the font renderer (%s)", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pointSize, faceIndex);
    if (!font) log("text: cannot open (%s) [%s]", TTF_GetError(), file.c_str());
    // Failures are remembered too, so a broken font is reported once.
    opened->emplace(key, font);
    return font;
}

}  // namespace engine::text
