#include "Scramble.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "corvana/settings.h"

namespace corvana {

namespace {

/// The key repeated across one block, so a block is one plain XOR of two arrays. Kept per
/// thread for the last key: a file is unscrambled block after block with the same key.
/// Not inlined: inlined, the thread-local address was looked up again for every chunk.
[[gnu::noinline]] const std::uint8_t* keyBlockFor(std::string_view key) {
    thread_local std::string cachedKey;
    thread_local std::array<std::uint8_t, kScrambleBlockSize> pattern{};
    if (key == cachedKey) return pattern.data();
    std::size_t filled = std::min(key.size(), pattern.size());
    std::memcpy(pattern.data(), key.data(), filled);
    // Doubling keeps the filled length a multiple of the key's, so the period holds.
    while (filled < pattern.size()) {
        const std::size_t count = std::min(filled, pattern.size() - filled);
        std::memcpy(pattern.data() + filled, pattern.data(), count);
        filled += count;
    }
    cachedKey = key;
    return pattern.data();
}

// 32 bytes at a time: vector instructions where the target has them.
using Chunk = std::uint8_t __attribute__((vector_size(32)));

// x86-64 also gets an AVX2 build, picked at load time on CPUs that have it (as glibc does for
// memcpy); other targets (the phones' ARM) have one build.
#if defined(__x86_64__)
#define CORVANA_WITH_AVX2_BUILD __attribute__((target_clones("avx2", "default")))
#else
#define CORVANA_WITH_AVX2_BUILD
#endif

// One block of at most 4096 bytes, key position from 0.
CORVANA_WITH_AVX2_BUILD void scrambleBlock(std::uint8_t* data, std::size_t size,
                                           const std::uint8_t* pattern) {
    std::size_t j = 0;
    for (; j + sizeof(Chunk) <= size; j += sizeof(Chunk)) {
        Chunk bytes;
        Chunk mask;
        std::memcpy(&bytes, data + j, sizeof bytes);
        std::memcpy(&mask, pattern + j, sizeof mask);
        bytes ^= mask;
        std::memcpy(data + j, &bytes, sizeof bytes);
    }
    for (; j < size; ++j) data[j] ^= pattern[j];
}

}  // namespace

std::string scrambleKeyFor(std::string_view assetName) {
    return std::string(assetName) + settings::kScrambleKey;
}

void scrambleBytes(std::uint8_t* data, std::size_t size, std::string_view key) {
    if (key.empty()) return;
    const std::uint8_t* pattern = keyBlockFor(key);
    for (std::size_t offset = 0; offset < size; offset += kScrambleBlockSize) {
        scrambleBlock(data + offset, std::min(kScrambleBlockSize, size - offset), pattern);
    }
}

}  // namespace corvana
