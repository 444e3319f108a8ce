// The seam between corvana-pack and the media generators (pictures, avatars, sounds, music,
// particles). corvana-pack calls these; the media sources under tools/pack/media/ define them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvana::pack {

// Writes every picture, profile picture, sound, music track and particle definition (with its
// texture) the game names into `out`. Deterministic for a seed. Appends one line per fault.
bool generateMedia(const std::filesystem::path& out, std::uint32_t seed, int jobs,
                   std::vector<std::string>& errors);

// Checks that every such file exists and decodes; one line per fault.
void checkMedia(const std::filesystem::path& dir, std::vector<std::string>& errors);

}  // namespace corvana::pack
