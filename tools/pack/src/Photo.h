// One photo of the pack and its five difference patches, made from a scene description or
// from an imported picture. Everything here stays in memory; Pack.h writes the files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Fairness.h"
#include "Image.h"
#include "Themes.h"

namespace corvana::pack {

enum class Edit {
    Recolour,
    Remove,
    Add,
    Mirror,
    Rotate,
    Resize,
    Reshape,
    Repattern,
    Move,
    Duplicate
};
inline constexpr std::size_t kEditKinds = 10;
const char* editName(Edit edit);

struct Difference {
    Edit edit = Edit::Recolour;
    Change change;
    double outline = 0;  // gradient along the edit's outline over that of its patch
    Image patch;         // the changed photo cropped to change.rect
    Image doublePatch;   // the same at the double density: twice the size of `patch`
};

struct Photo {
    Image image;
    Image doubleImage;  // `image` at the double density: twice its size
    std::array<Difference, kPatches> differences;
};

/// Draws photo (package, level, image) and finds five fair, well-spread differences.
/// False with `error` only when no layout gave five.
bool makeScenePhoto(int package, int level, int image, std::uint32_t seed, Photo& photo,
                    std::string& error);

/// Keeps a candidate when it is fair, sits apart from the differences already chosen
/// (`spread`: also in a 3 × 3 cell of its own) and its outline follows the photo's edges; one
/// patch of a photo may have an outline that does not, so a package keeps at least 80 % that
/// do. Shared by scenes and imported photos.
bool acceptDifference(const Image& base, const Image& changed, Edit edit,
                      const Difficulty& difficulty, bool spread, Photo& photo, int chosen);

}  // namespace corvana::pack
