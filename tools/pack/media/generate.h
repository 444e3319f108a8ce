// generateMedia for a chosen part of the pack, so tests and tools can make a few files quickly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvana::pack::media {

/// Writes the named media files (every one when `only` is empty) into `out`; the bytes of each
/// file are those generateMedia writes for the same seed. Unknown names are faults.
bool generateMediaFiles(const std::filesystem::path& out, std::uint32_t seed, int jobs,
                        const std::vector<std::string>& only, std::vector<std::string>& errors);

}  // namespace corvana::pack::media
