/*
 * XORs bytes with a repeating key, so a second pass with the same key restores them.
 */
#include "Scramble.h"

#include <algorithm>

#include "corvana/settings.h"

namespace corvana {

std::string scrambleKeyFor(std::string_view assetName) {
    return std::string(assetName) + settings::kScrambleKey;
}

void scrambleBlock(std::uint8_t* data, std::size_t size, std::string_view key) {
    // The modulo below needs a key length above zero.
    if (key.empty()) return;
    for (std::size_t j = 0; j < size; ++j) {
        data[j] ^= static_cast<std::uint8_t>(key[j % key.size()]);
    }
}

void scrambleBytes(std::uint8_t* data, std::size_t size, std::string_view key) {
    for (std::size_t offset = 0; offset < size; offset += kScrambleBlockSize) {
        // Each block starts again at the key's first byte; the last may be shorter.
        scrambleBlock(data + offset, std::min(kScrambleBlockSize, size - offset), key);
    }
}

}  // namespace corvana
