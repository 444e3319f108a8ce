// The kinds of edit an imported photo gets, each changing one thing (a Region) and nothing
// outside it and the ground it uncovers. Pictures in, picture out: each answers the whole
// edited photo (RGB, CV_8UC3), or an empty matrix when the edit cannot look natural here.
// `gradient` is gradientMagnitude(photo), made once for all the edits of a photo.
#pragma once

#include <opencv2/core.hpp>

#include "Regions.h"
#include "Rng.h"

namespace corvana::pack {

/// `src`'s pixels under `mask` cloned onto `dst` moved by `offset`, Poisson-blended into their
/// new surroundings; only the moved mask's pixels change. Empty when it leaves the picture.
cv::Mat cloneAt(const cv::Mat& src, const cv::Mat& dst, const cv::Mat& mask, cv::Point offset);

/// How well `a` and `b` (same-size pictures) match under `ring` for a Poisson clone of one
/// into the other: the mean RGB difference left once their mean difference is taken away, as
/// the blend takes away a change of light. 0 is a perfect fit.
double seamMismatch(const cv::Mat& a, const cv::Mat& b, const cv::Mat& ring);

/// The most seamMismatch a clone onto `ground` (under `ring`) may have: a fixed limit on smooth
/// ground, more on textured ground (two patches of grass differ pixel by pixel, yet the seam
/// between them vanishes in the texture).
double seamLimit(const cv::Mat& ground, const cv::Mat& ring, double smoothLimit);

/// `hole` (photo-sized mask) filled from its surroundings: inpainting (on ground of one kind)
/// or a patch of nearby ground whose surroundings match cloned in, whichever leaves less trace;
/// empty when neither can.
cv::Mat fillAway(const cv::Mat& photo, const cv::Mat& gradient, const cv::Mat& hole);

/// The thing gone, its place filled.
cv::Mat removeThing(const cv::Mat& photo, const cv::Mat& gradient, const Region& thing);

/// Hue turned (coloured things) or lightness changed (grey ones) inside the thing's own mask,
/// feathered over its outermost two pixels; stronger on early levels.
cv::Mat recolourThing(const cv::Mat& photo, const Region& thing, int level);

enum class Placement { Move, Duplicate };
/// The thing cloned beside itself to a place where the ground matches its own: moved, leaving
/// its place filled, or duplicated.
/// `placed` receives the photo-sized mask of the new copy.
cv::Mat placeThing(const cv::Mat& photo, const cv::Mat& gradient, const Region& thing,
                   Placement placement, Rng& rng, cv::Mat& placed);

enum class Reshape { Mirror, Turn, Shrink };
/// The thing mirrored, turned or shrunk where it stands; ground it uncovers is filled.
cv::Mat reshapeThing(const cv::Mat& photo, const cv::Mat& gradient, const Region& thing,
                     Reshape how, Rng& rng);

}  // namespace corvana::pack
