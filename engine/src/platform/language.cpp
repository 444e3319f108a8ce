/*
 * Maps a language code to a Language, using the code given to setLanguageCode() or, while that is
 * empty, the first locale SDL prefers. Nothing is cached, so a new code counts from the next
 * deviceLanguage() call.
 */
#include "engine/platform/language.h"

#include <SDL.h>

namespace engine {

namespace {

std::string& languageCode() {
    static std::string code;
    return code;
}

std::string preferredLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    // SDL may return no list; the empty code then ends as Language::Other.
    std::string code = locales && locales[0].language ? locales[0].language : "";
    SDL_free(locales);
    return code;
}

}  // namespace

Language languageFromCode(const std::string& code) {
    // Language subtags are case-insensitive: "ZH-Hans" is as Chinese as "zh_CN".
    const auto startsWith = [&code](const char* prefix) {
        return code.size() >= 2 && SDL_strncasecmp(code.c_str(), prefix, 2) == 0;
    };
    if (startsWith("zh")) return Language::Chinese;
    if (startsWith("en")) return Language::English;
    return Language::Other;
}

Language deviceLanguage() {
    const std::string& code = languageCode();
    return languageFromCode(code.empty() ? preferredLocale() : code);
}

void setLanguageCode(const std::string& code) {
    languageCode() = code;
}

}  // namespace engine
