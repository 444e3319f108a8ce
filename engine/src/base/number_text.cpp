/*
 * Converts between numbers and text: parseReal accepts only text that is a finite number from
 * first to last character, and formatReal writes a float in few digits that still read back as the
 * same value.
 */
#include "engine/base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

namespace engine {

std::optional<double> parseReal(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::istringstream in{std::string(text)};
    // The classic locale keeps the point as decimal sign, whatever the global locale is.
    in.imbue(std::locale::classic());
    double value = 0;
    in >> std::noskipws >> value;
    // Anything left after the number fails the whole text, so "1.5x" gives no value.
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string formatReal(float value) {
    char buffer[32];
#if __cpp_lib_to_chars >= 201611L
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
#else
    // A standard library without floating-point to_chars: the fewest digits that read back.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        // Nine significant digits are enough to tell any two floats apart, while 0.1f already
        // stops at one.
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
#endif
}

}  // namespace engine
