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
    std::string code = locales && locales[0].language ? locales[0].language : "";
    SDL_free(locales);
    return code;
}

}  // namespace

Language languageFromCode(const std::string& code) {
    if (code.starts_with("zh")) return Language::Chinese;
    if (code.starts_with("en")) return Language::English;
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
