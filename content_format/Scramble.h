// The XOR rule the photos and patches are stored with, shared by the game and corvana-pack.
// Blocks of 4096 bytes; byte j of a block is XORed with key byte j mod key length, the key
// position starting again at every block. The key is the asset name followed by the 9-character
// build setting. The operation is its own inverse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvana {

inline constexpr std::size_t kScrambleBlockSize = 4096;

/// The asset name followed by the build's scramble key.
std::string scrambleKeyFor(std::string_view assetName);
/// Bytes of any length from the start of a file (or of a block): the key position starts at 0
/// and again at every 4096 bytes.
void scrambleBytes(std::uint8_t* data, std::size_t size, std::string_view key);

}  // namespace corvana
