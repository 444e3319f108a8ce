// A photo as a small scene description: a themed backdrop and a list of things (kind,
// position, size, colours, pattern, rotation). A difference is an edit of one thing, so the
// changed photo is the same description drawn again with that one edit.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "AssetNames.h"
#include "Image.h"

namespace corvana::pack {

inline constexpr int kPhotoSize = format::kPhotoPoints;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

enum class Kind {
    Cloud,
    Sun,
    Moon,
    Star,
    Heart,
    Bird,
    Butterfly,
    Balloon,
    Flower,
    Tulip,
    Tree,
    Pine,
    Palm,
    Bush,
    Rock,
    Mushroom,
    House,
    Building,
    Car,
    Boat,
    Fish,
    Shell,
    Coral,
    Seaweed,
    Ball,
    Planet,
    Rocket,
    Ufo,
    Cactus,
    Snowman,
    Umbrella,
    Bucket,
    Lamp,
    Lollipop,
    Cupcake,
    Candy,
    Tent,
    Lantern,
    Plate,
    Cup,
    Apple,
    Crate,
    Lighthouse,
    Sheep,
    HayBale,
    Duck,
    Gift
};

enum class Pattern { Plain, Stripes, Dots, Checks };

/// One drawable object. (x, y) is the centre of its box in photo pixels, y downwards.
struct Thing {
    Kind kind = Kind::Ball;
    double x = 0, y = 0, w = 10, h = 10;
    double rotation = 0;  // degrees, clockwise
    Rgb fill, accent;
    Pattern pattern = Pattern::Plain;
    bool mirrored = false;
    int variant = 0;  // a shape detail: petal count, star points, window rows, ...
};

struct Scene {
    int theme = 1;  // the package, 1..15
    std::uint64_t backdropSeed = 0;
    double horizon = 0.5;  // fraction of the height where sky meets ground
    std::vector<Thing> things;
};

/// Whether mirroring a kind changes how it looks.
bool isAsymmetric(Kind kind);
/// Whether the kind has a body large enough to carry a pattern.
bool takesPattern(Kind kind);
/// Number of shape variants of a kind (1 when it has none).
int variantCount(Kind kind);

void drawThing(cairo_t* cr, const Thing& thing);
void drawBackdrop(cairo_t* cr, const Scene& scene);
/// The whole scene at 370 × 370, anti-aliased.
/// The scene drawn at `pixelsPerPoint` pixels a photo point (2 for the double density).
Image renderScene(const Scene& scene, int pixelsPerPoint = 1);
/// Only the part from (x, y), w × h photo points, of the same drawing.
Image renderScenePart(const Scene& scene, int pixelsPerPoint, int x, int y, int w, int h);

}  // namespace corvana::pack
