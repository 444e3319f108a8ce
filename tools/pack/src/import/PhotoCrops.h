// The squares of a photo a player is shown: its whole centre square and, in a large photo,
// detail squares where it is sharp and busy. Each is a different photo to the player, so a
// large photo gives several levels before one of them repeats.
#pragma once

#include <vector>

#include "Image.h"

namespace corvana::pack {

/// A square of a photo in units of its shorter side, so one crop cuts any decoded scale of it.
struct PhotoCrop {
    double x = 0;
    double y = 0;
    double side = 1;
};

/// Detail squares a photo gives at most, beside its centre square.
inline constexpr int kMostDetails = 4;

/// The centre square of a `width` × `height` photo.
PhotoCrop centreCrop(int width, int height);

/// The centre square of `photo`, then its detail squares, best first: squares of a half and a
/// third of its shorter side that hold at least `side` of its pixels (no detail is blown up),
/// as sharp as the best of them within a margin, and overlapping each other little.
std::vector<PhotoCrop> photoCrops(const Image& photo, int side);

/// `crop` of `photo` scaled to `side` × `side`.
Image cutCrop(const Image& photo, const PhotoCrop& crop, int side);

}  // namespace corvana::pack
