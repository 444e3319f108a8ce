// The fifteen themes (one per package) and the composition of a photo's scene from them.
#pragma once

#include <cstdint>

#include "Rng.h"
#include "Scene.h"

namespace corvana::pack {

inline constexpr int kPackages = format::kPackages;
inline constexpr int kLevels = format::kLevels;
inline constexpr int kImages = format::kImages;
inline constexpr int kPatches = format::kPatches;

const char* themeName(int package);

/// The scene of photo (package, level, image): backdrop and 18 to 22 things, sized by level
/// (later levels hold more and smaller things). `attempt` gives a fresh layout.
Scene composeScene(int package, int level, int image, std::uint32_t seed, int attempt);

/// A new thing of the theme where its kind belongs and where it hides nothing much, for an
/// "add" difference; false when the scene has no such room.
bool randomThing(const Scene& scene, int level, Rng& rng, Thing& thing);

/// A fill colour `kind` can plausibly have: natural colours for natural things, the theme's
/// colours or a bright one otherwise.
Rgb paletteColour(int package, Kind kind, Rng& rng);

}  // namespace corvana::pack
