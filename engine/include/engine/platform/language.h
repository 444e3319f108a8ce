// The device language: the first preferred locale, or a code the host sets (--lang).
#pragma once

#include <string>

namespace engine {

enum class Language { English, Chinese, Other };

/// "zh…" is Chinese, "en…" English, anything else other.
Language languageFromCode(const std::string& code);
Language deviceLanguage();
/// An empty code goes back to the system's preferred locale.
void setLanguageCode(const std::string& code);

}  // namespace engine
