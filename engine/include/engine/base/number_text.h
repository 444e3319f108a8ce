// Reading a decimal number from text, the same on every platform and in every locale (not all
// standard libraries the game builds with read floating point with std::from_chars).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The finite number the whole of `text` spells ("12", "-0.5", "1e3"); nothing when any of it
/// is not part of the number.
std::optional<double> parseReal(std::string_view text);

/// The shortest text that reads back as exactly `value` ("0.1", "240", "1e+10"). `value` is
/// finite.
std::string formatReal(float value);

}  // namespace engine
