/*
 * Turns a package number, a level and seed values into a scene: a list of sized, placed and
 * coloured things drawn from a table of themes. The path runs from themeOf, through pickSpec,
 * which draws a kind by weight, to makeThing, which sizes, places and colours it, and crowds,
 * which rejects bad overlaps. The same tables and helpers also supply one extra thing for a
 * finished scene or a new colour for a given kind. Random choices come from an Rng in a fixed
 * order, so adding, removing or reordering draws or table entries changes what a given seed
 * produces.
 */
#include "Themes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvana::pack {

namespace {

// The zone decides more than position. Ground and Water things are rescaled by depth, Sky, Water
// and Anywhere things may be tilted, and Horizon things get neither and stand at one fixed height.
enum class Zone { Sky, Ground, Water, Horizon, Anywhere };

// One row of a theme's table: what may be drawn, where, how large, how often and in which colours.
// The rows in themes() are filled by position, so a new field has to go at the end with a default,
// or every row must change.
struct KindSpec {
    Kind kind;
    Zone zone;
    // makeThing draws a width between these and multiplies it by levelScale, which is 1.4 at level
    // 1. A drawn 60 therefore becomes 84 pixels there, before the depth scaling.
    double sizeMin, sizeMax;  // width in pixels at level 1, before perspective
    double aspect;            // height / width
    // Relative share, with no need to add up to 1. The meadow weights total 16.6, so Flower with 3
    // is drawn about 18% of the time; once the capped Sun is placed, its 0.6 leaves the total and
    // the other shares rise slightly.
    double weight;
    std::vector<unsigned> palette;
    // 99 stands for no cap: randomThing tests for values below 99 to find the capped kinds, so a
    // real cap has to be smaller than that.
    int maxCount = 99;
};

struct Theme {
    const char* name;
    // Fractions of the photo height, measured from the top edge. A larger value lowers the horizon
    // and leaves more room for Sky things; equal values, as in outer space, fix it.
    double horizonMin, horizonMax;
    double waterBottom;  // pixels above the bottom edge where the water ends
    std::vector<KindSpec> kinds;
};

// Colours are written as 0xRRGGBB and split by toRgb. This palette also supplies every accent in
// makeThing and the base choices in paletteColour, so a change here reaches kinds whose rows don't
// name it.
const std::vector<unsigned> kBright = {0xe63946, 0xf4a261, 0xffd166, 0xff8fab,
                                       0x9b5de5, 0x3a86ff, 0x2ec4b6, 0x70c05a};
const std::vector<unsigned> kGreens = {0x4caf50, 0x2e7d32, 0x7cb342, 0x9ccc65, 0x43a047};
const std::vector<unsigned> kClouds = {0xffffff, 0xf3f7fc, 0xfdf3e7};
const std::vector<unsigned> kPetals = {0xff6b9a, 0xffd166, 0xffffff, 0xb388ff, 0xff8a65, 0xe63946};
const std::vector<unsigned> kWood = {0x8d5a2b, 0xa47148, 0xc08552, 0x6d4c41};
const std::vector<unsigned> kRock = {0x9e9e9e, 0x8d8178, 0xb0a99f, 0x78909c};
const std::vector<unsigned> kHouse = {0xf6d6a8, 0xe9c46a, 0xf4a6a6, 0xa8dadc, 0xfafafa, 0xb5ead7};
const std::vector<unsigned> kCar = {0xe63946, 0x3a86ff, 0xffd166, 0x2ec4b6, 0x9b5de5, 0xf4a261};
const std::vector<unsigned> kFish = {0xff9f1c, 0xffbf69, 0xe63946, 0x3a86ff, 0xffd166, 0x9b5de5};
const std::vector<unsigned> kCoral = {0xff6f61, 0xff9ebb, 0xf7b267, 0xc77dff, 0xffd166};
const std::vector<unsigned> kCandy = {0xff8fab, 0xffd166, 0x9bf6ff, 0xcaffbf, 0xbdb2ff, 0xffadad};
const std::vector<unsigned> kPlanet = {0xf4a261, 0xe76f51, 0x8ecae6, 0xb5838d, 0xffd166, 0x90be6d};
const std::vector<unsigned> kNight = {0xef476f, 0xffd166, 0x06d6a0, 0x118ab2, 0xf78c6b};
const std::vector<unsigned> kCaps = {0xe63946, 0xf4a261, 0xc08552, 0x9b5de5};
const std::vector<unsigned> kShells = {0xffd6c0, 0xf8ad9d, 0xffe5b4, 0xfff1e6};
const std::vector<unsigned> kSea = {0xf4a261, 0xff6f61, 0xffd166};
const std::vector<unsigned> kLampPost = {0x37474f, 0x455a64, 0x5d4037};
const std::vector<unsigned> kHat = {0x37474f, 0xe63946, 0x3a86ff, 0x2a9d8f};
const std::vector<unsigned> kFur = {0xffffff, 0xf0ebe0};
const std::vector<unsigned> kHay = {0xe9c46a, 0xf2cc8f};
const std::vector<unsigned> kBarn = {0xc0392b, 0xb23a48, 0xa8dadc};
const std::vector<unsigned> kDucks = {0xffffff, 0xffd166, 0x8d6e63};
const std::vector<unsigned> kCactus = {0x4f9d69, 0x6a994e, 0x7bb661};
const std::vector<unsigned> kSandRock = {0xc98b5a, 0xb5835a, 0xa06a44};
const std::vector<unsigned> kStars = {0xffd166, 0xfff3b0, 0xffffff, 0xffadad};
const std::vector<unsigned> kRocket = {0xffffff, 0xe63946, 0xf4f1de};
const std::vector<unsigned> kUfo = {0x90be6d, 0x8ecae6, 0xc77dff};
const std::vector<unsigned> kMoon = {0xf1faee, 0xffe8a3};
const std::vector<unsigned> kCrockery = {0x8ecae6, 0xffd166, 0xe5989b, 0x90be6d};
const std::vector<unsigned> kFruit = {0xe63946, 0x7cb342, 0xffd166};
const std::vector<unsigned> kCitrus = {0xff9f1c, 0xffd166, 0xe63946};

// The table is built once, on the first call, and lives until the program ends. That lets themeOf
// and pickSpec hand out references into it instead of copies.
const std::vector<Theme>& themes() {
    using K = Kind;
    using Z = Zone;
    // Position is the package number: meadow is package 1 and kitchen table is package 15.
    // Inserting a theme in the middle renumbers those after it. Row order inside a theme matters
    // too, because pickSpec walks the rows in order.
    static const std::vector<Theme> all = {
        {"meadow",
         0.38,
         0.48,
         0,
         {{K::Cloud, Z::Sky, 44, 70, 0.6, 2, kClouds},
          {K::Sun, Z::Sky, 40, 54, 1, 0.6, {0xffd166}, 1},
          {K::Bird, Z::Sky, 18, 26, 0.7, 1, kBright},
          {K::Butterfly, Z::Anywhere, 16, 24, 0.8, 1.5, kBright},
          {K::Tree, Z::Ground, 52, 80, 1.2, 2, kGreens},
          {K::Flower, Z::Ground, 18, 28, 1.6, 3, kPetals},
          {K::Tulip, Z::Ground, 14, 22, 1.8, 2, kPetals},
          {K::Bush, Z::Ground, 30, 50, 0.7, 1.5, kGreens},
          {K::Rock, Z::Ground, 22, 36, 0.7, 1, kRock},
          {K::Mushroom, Z::Ground, 16, 26, 0.9, 1, kCaps},
          {K::Sheep, Z::Ground, 32, 44, 0.75, 1, kFur}}},
        {"beach",
         0.36,
         0.42,
         0,
         {{K::Cloud, Z::Sky, 44, 70, 0.6, 2, kClouds},
          {K::Sun, Z::Sky, 40, 54, 1, 0.6, {0xffd166}, 1},
          {K::Bird, Z::Sky, 18, 26, 0.7, 1, kClouds},
          {K::Balloon, Z::Sky, 20, 28, 1.4, 0.8, kBright},
          {K::Boat, Z::Water, 32, 46, 0.9, 1.2, kCar},
          {K::Umbrella, Z::Ground, 44, 60, 1.0, 2, kBright},
          {K::Palm, Z::Ground, 60, 90, 1.3, 1, kGreens, 2},
          {K::Ball, Z::Ground, 18, 28, 1, 1.5, kBright},
          {K::Bucket, Z::Ground, 18, 26, 1, 1.5, kBright},
          {K::Shell, Z::Ground, 16, 24, 0.9, 2, kShells},
          {K::Star, Z::Ground, 16, 24, 1, 1.5, kSea}}},
        {"city street",
         0.4,
         0.46,
         0,
         {{K::Cloud, Z::Sky, 44, 70, 0.6, 1.5, kClouds},
          {K::Balloon, Z::Sky, 20, 28, 1.4, 1, kBright},
          {K::Bird, Z::Sky, 18, 26, 0.7, 1, kBright},
          {K::Building, Z::Horizon, 50, 76, 1.6, 2.5, kHouse},
          {K::Car, Z::Ground, 46, 64, 0.55, 3, kCar},
          {K::Lamp, Z::Ground, 30, 40, 2.5, 1, kLampPost},
          {K::Tree, Z::Ground, 44, 62, 1.3, 1, kGreens},
          {K::Bush, Z::Ground, 26, 40, 0.7, 1, kGreens},
          {K::Ball, Z::Ground, 16, 24, 1, 0.8, kBright},
          {K::Gift, Z::Ground, 18, 26, 0.9, 0.6, kBright}}},
        {"coral reef",
         0.68,
         0.72,
         0,
         {{K::Fish, Z::Anywhere, 26, 42, 0.65, 4, kFish},
          {K::Ball, Z::Anywhere, 10, 16, 1, 0.7, {0xdaf6ff, 0xbfe9ff}},
          {K::Coral, Z::Ground, 32, 50, 1.1, 2, kCoral},
          {K::Seaweed, Z::Ground, 20, 30, 2.2, 2, kGreens},
          {K::Shell, Z::Ground, 16, 24, 0.9, 1.5, kShells},
          {K::Star, Z::Ground, 18, 26, 1, 1.5, kSea},
          {K::Rock, Z::Ground, 24, 40, 0.7, 1, kRock}}},
        {"outer space",
         0.5,
         0.5,
         0,
         {{K::Planet, Z::Anywhere, 44, 70, 1, 2, kPlanet},
          {K::Star, Z::Anywhere, 14, 24, 1, 3, kStars},
          {K::Rocket, Z::Anywhere, 30, 44, 1.6, 1.5, kRocket},
          {K::Ufo, Z::Anywhere, 38, 54, 0.7, 1.5, kUfo},
          {K::Moon, Z::Anywhere, 30, 44, 1, 0.8, kMoon, 1},
          {K::Rock, Z::Anywhere, 16, 30, 0.8, 1.5, kRock}}},
        {"forest",
         0.36,
         0.42,
         0,
         {{K::Bird, Z::Sky, 18, 26, 0.7, 1.5, kBright},
          {K::Cloud, Z::Sky, 40, 60, 0.6, 0.8, kClouds},
          {K::Pine, Z::Ground, 50, 86, 1.5, 3, kGreens},
          {K::Tree, Z::Ground, 50, 76, 1.2, 2, kGreens},
          {K::Mushroom, Z::Ground, 16, 26, 0.9, 2, kCaps},
          {K::Bush, Z::Ground, 28, 44, 0.7, 1.5, kGreens},
          {K::Rock, Z::Ground, 22, 34, 0.7, 1, kRock},
          {K::Flower, Z::Ground, 16, 24, 1.6, 1, kPetals},
          {K::Butterfly, Z::Anywhere, 16, 22, 0.8, 1, kBright}}},
        {"desert",
         0.4,
         0.46,
         0,
         {{K::Sun, Z::Sky, 38, 50, 1, 0.5, {0xffb703}, 1},
          {K::Cloud, Z::Sky, 40, 60, 0.55, 0.8, kClouds},
          {K::Bird, Z::Sky, 18, 26, 0.7, 1, kSandRock},
          {K::Cactus, Z::Ground, 30, 58, 1.4, 3, kCactus},
          {K::Rock, Z::Ground, 22, 40, 0.7, 2, kSandRock},
          {K::Tent, Z::Ground, 44, 60, 0.9, 1, kBright, 2},
          {K::Palm, Z::Ground, 56, 80, 1.3, 1, kGreens, 2},
          {K::Flower, Z::Ground, 16, 24, 1.6, 1, kPetals},
          {K::Crate, Z::Ground, 18, 26, 1, 0.6, kWood}}},
        {"snowy village",
         0.36,
         0.42,
         0,
         {{K::Cloud, Z::Sky, 44, 66, 0.6, 1.5, kClouds},
          {K::Bird, Z::Sky, 18, 24, 0.7, 1, kBright},
          {K::Star, Z::Sky, 12, 18, 1, 1, {0xffffff, 0xd6ecff}},
          {K::House, Z::Ground, 50, 70, 0.9, 3, kHouse},
          {K::Pine, Z::Ground, 40, 70, 1.5, 2, kGreens},
          {K::Snowman, Z::Ground, 30, 44, 1.5, 1.5, kHat},
          {K::Gift, Z::Ground, 18, 28, 0.9, 1, kBright},
          {K::Lamp, Z::Ground, 28, 36, 2.5, 0.7, kLampPost}}},
        {"farm",
         0.38,
         0.44,
         0,
         {{K::Cloud, Z::Sky, 44, 70, 0.6, 2, kClouds},
          {K::Sun, Z::Sky, 40, 54, 1, 0.6, {0xffd166}, 1},
          {K::Bird, Z::Sky, 18, 26, 0.7, 1, kBright},
          {K::Sheep, Z::Ground, 30, 44, 0.75, 2, kFur},
          {K::HayBale, Z::Ground, 28, 40, 0.7, 1.5, kHay},
          {K::Tree, Z::Ground, 50, 76, 1.2, 1.5, kGreens},
          {K::House, Z::Horizon, 56, 70, 0.9, 1, kBarn, 2},
          {K::Duck, Z::Ground, 20, 30, 0.8, 1.5, kDucks},
          {K::Bucket, Z::Ground, 18, 24, 1, 0.8, kBright},
          {K::Car, Z::Ground, 40, 54, 0.55, 0.7, kCar, 2}}},
        {"harbour",
         0.34,
         0.38,
         60,
         {{K::Cloud, Z::Sky, 44, 66, 0.6, 2, kClouds},
          {K::Bird, Z::Sky, 18, 26, 0.7, 1.5, kClouds},
          {K::Sun, Z::Sky, 36, 48, 1, 0.5, {0xffd166}, 1},
          {K::Boat, Z::Water, 34, 60, 0.9, 4, kCar},
          {K::Duck, Z::Water, 16, 24, 0.8, 1, kDucks},
          {K::Ball, Z::Water, 14, 20, 1, 1, kBright},
          {K::Lighthouse, Z::Horizon, 30, 40, 2.4, 0.8, {0xffffff, 0xe63946}, 1},
          {K::Crate, Z::Ground, 20, 30, 1, 2, kWood},
          {K::Bucket, Z::Ground, 18, 24, 1, 1, kBright},
          {K::Lantern, Z::Ground, 16, 22, 1.3, 1, kNight}}},
        {"candy land",
         0.38,
         0.44,
         0,
         {{K::Cloud, Z::Sky, 44, 66, 0.6, 1.5, {0xffffff, 0xffe3f1}},
          {K::Balloon, Z::Sky, 20, 28, 1.4, 1.5, kCandy},
          {K::Heart, Z::Sky, 16, 24, 1, 1, kCandy},
          {K::Lollipop, Z::Ground, 26, 44, 1.8, 3, kCandy},
          {K::Cupcake, Z::Ground, 24, 36, 1, 2, kCandy},
          {K::Candy, Z::Ground, 22, 32, 0.6, 2, kCandy},
          {K::Mushroom, Z::Ground, 18, 28, 0.9, 1, kCandy},
          {K::Gift, Z::Ground, 18, 28, 0.9, 1, kCandy},
          {K::Tree, Z::Ground, 44, 64, 1.2, 1, kCandy}}},
        {"flower garden",
         0.3,
         0.36,
         0,
         {{K::Cloud, Z::Sky, 40, 60, 0.6, 1, kClouds},
          {K::Bird, Z::Sky, 16, 22, 0.7, 0.8, kBright},
          {K::Butterfly, Z::Anywhere, 16, 24, 0.8, 2, kBright},
          {K::Flower, Z::Ground, 20, 34, 1.6, 4, kPetals},
          {K::Tulip, Z::Ground, 16, 26, 1.8, 3, kPetals},
          {K::Bush, Z::Ground, 28, 44, 0.7, 1, kGreens},
          {K::Bucket, Z::Ground, 18, 26, 1, 0.8, kBright},
          {K::Mushroom, Z::Ground, 16, 22, 0.9, 0.7, kCaps},
          {K::Ball, Z::Ground, 16, 22, 1, 0.6, kBright}}},
        {"mountain lake",
         0.4,
         0.44,
         55,
         {{K::Cloud, Z::Sky, 44, 66, 0.6, 2, kClouds},
          {K::Bird, Z::Sky, 18, 24, 0.7, 1, kBright},
          {K::Sun, Z::Sky, 36, 48, 1, 0.5, {0xffd166}, 1},
          {K::Boat, Z::Water, 30, 48, 0.9, 2.5, kCar},
          {K::Duck, Z::Water, 16, 24, 0.8, 1.5, kDucks},
          {K::Ball, Z::Water, 12, 18, 1, 0.8, kBright},
          {K::Pine, Z::Ground, 24, 40, 1.5, 1.5, kGreens},
          {K::Rock, Z::Ground, 18, 28, 0.7, 1, kRock},
          {K::Tent, Z::Ground, 28, 36, 0.9, 1, kBright},
          {K::Flower, Z::Ground, 12, 18, 1.6, 1, kPetals}}},
        {"night fair",
         0.46,
         0.52,
         0,
         {{K::Moon, Z::Sky, 30, 40, 1, 0.6, kMoon, 1},
          {K::Star, Z::Sky, 12, 20, 1, 1.5, kStars},
          {K::Balloon, Z::Anywhere, 20, 28, 1.4, 2, kNight},
          {K::Lantern, Z::Sky, 16, 22, 1.3, 1.5, kNight},
          {K::Tent, Z::Ground, 56, 80, 1.0, 2.5, kNight},
          {K::Lollipop, Z::Ground, 20, 30, 1.8, 1, kCandy},
          {K::Gift, Z::Ground, 18, 26, 0.9, 1, kNight},
          {K::Candy, Z::Ground, 18, 26, 0.6, 1, kCandy},
          {K::Ball, Z::Ground, 16, 22, 1, 0.8, kNight},
          {K::Lamp, Z::Ground, 30, 40, 2.5, 1, kLampPost},
          {K::Cupcake, Z::Ground, 20, 28, 1, 0.8, kCandy}}},
        {"kitchen table",
         0.28,
         0.32,
         0,
         {{K::Plate, Z::Sky, 34, 46, 1, 1, kCrockery},
          {K::Lantern, Z::Sky, 18, 24, 1.3, 0.6, kNight},
          {K::Plate, Z::Ground, 44, 64, 1, 3, kCrockery},
          {K::Cup, Z::Ground, 26, 36, 1, 2.5, kCar},
          {K::Apple, Z::Ground, 20, 28, 1, 2, kFruit},
          {K::Cupcake, Z::Ground, 22, 32, 1, 1, kCandy},
          {K::Candy, Z::Ground, 18, 26, 0.6, 1, kCandy},
          {K::Ball, Z::Ground, 18, 24, 1, 1.5, kCitrus},
          {K::Heart, Z::Ground, 16, 22, 1, 0.6, kBright}}},
    };
    return all;
}

// Package numbers start at 1, and values outside 1 to kPackages are clamped to the nearest end, so
// 0 gives meadow. The index itself is not checked against the list, so the table must hold at
// least kPackages themes.
const Theme& themeOf(int package) {
    return themes()[(std::clamp(package, 1, kPackages) - 1)];
}

// Splits 0xRRGGBB into channels from 0 to 1. For 0xf4a261 the bytes are 244, 162 and 97, giving
// about 0.957, 0.635 and 0.380.
Rgb toRgb(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// The palette must not be empty, since the upper bound of the draw is its size minus one.
unsigned pick(const std::vector<unsigned>& palette, Rng& rng) {
    return palette[static_cast<std::size_t>(rng.between(0, static_cast<int>(palette.size()) - 1))];
}

const KindSpec& pickSpec(const Theme& theme, Rng& rng, const std::vector<int>& counts) {
    double total = 0;
    for (std::size_t i = 0; i < theme.kinds.size(); ++i) {
        if (counts[i] < theme.kinds[i].maxCount) total += theme.kinds[i].weight;
    }
    double r = rng.range(0, total);
    // Each open kind takes its weight off r, and the one that brings r to zero or below wins. With
    // weights 2, 0.6 and 1 and r = 2.3, the first leaves 0.3 and the second takes it to -0.3, so
    // the second is chosen. The skip test must match the one used for the total.
    for (std::size_t i = 0; i < theme.kinds.size(); ++i) {
        if (counts[i] >= theme.kinds[i].maxCount) continue;
        r -= theme.kinds[i].weight;
        if (r <= 0) return theme.kinds[i];
    }
    // Rounding in the subtractions can leave r a hair above zero after the last kind, so a result
    // is still needed here.
    return theme.kinds.front();
}

// Things shrink by 0.07 of their table width per level: 1.4 at level 1, 1.05 at level 6, 0.77 at
// level 10. The factor reaches zero at about level 21, so levels have to stay below that for sizes
// to be positive.
double levelScale(int level) {
    return 1.4 - 0.07 * (level - 1);
}

// Where the centre of a thing of height h may go in its zone.
void zoneRange(const Theme& theme, Zone zone, double horizon, double h, double& y0, double& y1) {
    const double size = kPhotoSize, hy = horizon * size;
    // Without a waterBottom the water is a strip 62 pixels deep below the horizon, and Ground
    // still starts at the horizon, so the two zones overlap. With one, the water runs down to that
    // distance from the bottom edge and Ground begins there.
    const double waterEnd = theme.waterBottom > 0 ? size - theme.waterBottom : hy + 62;
    switch (zone) {
        case Zone::Sky:
            y0 = h / 2 + 6;
            y1 = hy - h / 2 - 4;
            break;
        case Zone::Ground:
            // The half height turns edge limits into centre limits: the top edge may rise 6 pixels
            // above the start of the ground, and the bottom edge stays 4 pixels inside the photo.
            y0 = (theme.waterBottom > 0 ? waterEnd : hy) + h / 2 - 6;
            y1 = size - h / 2 - 4;
            break;
        case Zone::Water:
            // Only the centre has to lie below the horizon here, so a tall boat can reach up
            // across the line, while its bottom edge stops where the water ends.
            y0 = hy + 8;
            y1 = waterEnd - h / 2;
            break;
        case Zone::Horizon:
            // A single height, not a range: the bottom edge sits 6 pixels below the horizon, so
            // the thing stands on the line whatever its size.
            y0 = y1 = hy + 6 - h / 2;
            break;
        case Zone::Anywhere:
            y0 = h / 2 + 6;
            y1 = size - h / 2 - 4;
            break;
    }
    // A thing too tall for its zone would give a reversed range. It gets the one position y0
    // instead, and may then reach past the zone's lower limit.
    if (y1 < y0) y1 = y0;
}

// Builds one candidate without looking at the other things; callers test it with crowds. The steps
// depend on each other: height comes from width, the zone limits need the height, depth needs y,
// and x needs the final width.
Thing makeThing(const Theme& theme, const KindSpec& kindSpec, int level, double horizon, Rng& rng) {
    Thing t;
    t.kind = kindSpec.kind;
    const double hy = horizon * kPhotoSize;
    t.w = rng.range(kindSpec.sizeMin, kindSpec.sizeMax) * levelScale(level);
    t.h = t.w * kindSpec.aspect;
    double y0 = 0, y1 = 0;
    zoneRange(theme, kindSpec.zone, horizon, t.h, y0, y1);
    // The tiny addition keeps the upper bound above the lower one when zoneRange returns y0 equal
    // to y1.
    t.y = rng.range(y0, y1 + 1e-9);
    if (kindSpec.zone == Zone::Ground || kindSpec.zone == Zone::Water) {
        // Nearer (lower) things are drawn larger.
        const double depth = std::clamp((t.y - hy) / (kPhotoSize - hy), 0.0, 1.0);
        // Runs from 0.8 at the horizon to 1.2 at the bottom edge.
        const double grow = 0.8 + 0.4 * depth;
        // Moves the centre so that the top edge stays put while the size changes, which is why it
        // must run before t.h is scaled. With y = 100, h = 50 and grow = 1.2, y becomes 105 and h
        // 60, and the top remains at 75.
        t.y += t.h * (grow - 1) / 2;
        t.w *= grow;
        t.h *= grow;
        // Growth pushes the bottom edge down, so it is pulled back to at least 3 pixels inside the
        // photo.
        t.y = std::min(t.y, kPhotoSize - t.h / 2 - 3);
    }
    t.x = rng.range(t.w / 2 + 4, kPhotoSize - t.w / 2 - 4);
    t.fill = toRgb(pick(kindSpec.palette, rng));
    // Redraws until the accent differs from the fill by at least 0.4, summed over the three
    // channels. The loop can end for any fill because kBright holds colours far apart: 0xe63946
    // and 0x2ec4b6 differ by about 1.7, so no fill is within 0.4 of both.
    do {
        t.accent = toRgb(pick(kBright, rng));
    } while (std::abs(t.accent.r - t.fill.r) + std::abs(t.accent.g - t.fill.g) +
                 std::abs(t.accent.b - t.fill.b) <
             0.4);
    // The chance is drawn only for kinds that take a pattern, and the same holds for mirroring
    // below. Changing which kinds qualify therefore shifts the later draws as well.
    if (takesPattern(t.kind) && rng.chance(0.25))
        t.pattern = static_cast<Pattern>(rng.between(1, 3));
    t.mirrored = isAsymmetric(t.kind) && rng.chance(0.5);
    t.variant = rng.between(0, variantCount(t.kind) - 1);
    const bool floats = kindSpec.zone == Zone::Sky || kindSpec.zone == Zone::Anywhere ||
                        kindSpec.zone == Zone::Water;
    if (floats && t.kind != Kind::Cloud && t.kind != Kind::Sun) t.rotation = rng.range(-12, 12);
    return t;
}

// True if the overlap with some other thing covers more than 20% of the smaller of the two boxes.
// Measuring against the smaller one keeps a small thing from vanishing behind a large one: a 40 by
// 40 box may lose 320 square pixels, however big its neighbour. Rotation is ignored.
bool crowds(const Thing& a, const std::vector<Thing>& others) {
    for (const Thing& b : others) {
        const double ox =
            std::min(a.x + a.w / 2, b.x + b.w / 2) - std::max(a.x - a.w / 2, b.x - b.w / 2);
        const double oy =
            std::min(a.y + a.h / 2, b.y + b.h / 2) - std::max(a.y - a.h / 2, b.y - b.h / 2);
        // Both signs are checked first because boxes apart in both directions give two negative
        // values, whose product would look like an overlap.
        if (ox > 0 && oy > 0 && ox * oy > 0.2 * std::min(a.w * a.h, b.w * b.h)) return true;
    }
    return false;
}

}  // namespace

const char* themeName(int package) {
    return themeOf(package).name;
}

// The same five arguments give the same scene, as all of them seed the generator; a new attempt
// gives another scene for the same image. The package is stored as passed, and themeOf clamps it
// again at each later lookup.
Scene composeScene(int package, int level, int image, std::uint32_t seed, int attempt) {
    const Theme& theme = themeOf(package);
    Rng rng({seed, static_cast<std::uint64_t>(package), static_cast<std::uint64_t>(level),
             static_cast<std::uint64_t>(image), static_cast<std::uint64_t>(attempt), 0x5ce7e});
    Scene scene;
    scene.theme = package;
    scene.backdropSeed = rng.next();
    scene.horizon = rng.range(theme.horizonMin, theme.horizonMax + 1e-9);
    // Integer division adds one thing every second level: 18 at level 1, 19 at levels 2 and 3, 20
    // at level 4.
    const int wanted = 18 + level / 2;
    std::vector<int> counts(theme.kinds.size(), 0);
    // Rejected candidates use up tries as well, so a crowded picture ends after 600 with fewer
    // things than wanted instead of looping on.
    for (int tries = 0; static_cast<int>(scene.things.size()) < wanted && tries < 600; ++tries) {
        const KindSpec& kindSpec = pickSpec(theme, rng, counts);
        Thing thing = makeThing(theme, kindSpec, level, scene.horizon, rng);
        if (crowds(thing, scene.things)) continue;
        // Counted only after the overlap test, so a rejected sun doesn't use up its cap. The
        // subtraction gives the row index because kindSpec refers to an element of theme.kinds.
        ++counts[static_cast<std::size_t>(&kindSpec - theme.kinds.data())];
        scene.things.push_back(thing);
    }
    // Far things first: what stands lower in the picture is nearer and covers what is behind.
    std::stable_sort(scene.things.begin(), scene.things.end(),
                     [](const Thing& a, const Thing& b) { return a.y + a.h / 2 < b.y + b.h / 2; });
    return scene;
}

// Looks for one more thing that fits the scene, without adding it. After 40 crowded candidates it
// returns false, and thing then holds the last rejected one, so callers must check the result
// before using it.
bool randomThing(const Scene& scene, int level, Rng& rng, Thing& thing) {
    const Theme& theme = themeOf(scene.theme);
    // Kinds that appear once (a sun, a moon) are never added a second time.
    std::vector<int> counts;
    // Starting a capped kind at its cap makes pickSpec skip it, whether or not the scene contains
    // one. This covers caps above one too, such as the beach palms with 2; uncapped kinds start at
    // 0 and stay open.
    for (const KindSpec& kindSpec : theme.kinds)
        counts.push_back(kindSpec.maxCount < 99 ? kindSpec.maxCount : 0);
    for (int tries = 0; tries < 40; ++tries) {
        thing = makeThing(theme, pickSpec(theme, rng, counts), level, scene.horizon, rng);
        if (!crowds(thing, scene.things)) return true;
    }
    return false;
}

Rgb paletteColour(int package, Kind kind, Rng& rng) {
    // Natural things change only to colours they can have: a rain cloud, an autumn tree, a
    // black sheep; everything else may take any bright colour.
    static const std::vector<unsigned> kSkies = {0xffffff, 0x9aa5b1, 0xffc8dd, 0xffe5b4};
    static const std::vector<unsigned> kFoliage = {0x4caf50, 0x2e7d32, 0x9ccc65,
                                                   0xe07a2f, 0xf2c14e, 0xc0392b};
    static const std::vector<unsigned> kConifers = {0x2e7d32, 0x1b4332, 0xa7c957, 0x43a047};
    static const std::vector<unsigned> kFleece = {0xffffff, 0x3a3a3a, 0x8d6e63};
    static const std::vector<unsigned> kStones = {0x9e9e9e, 0x5c5c5c, 0xc98b5a, 0xb0a99f, 0x78909c};
    static const std::vector<unsigned> kSuns = {0xffd166, 0xff9f1c, 0xfff3b0, 0xef476f};
    static const std::vector<unsigned> kBirds = {0xffffff, 0x3a3a3a, 0xffd166, 0x8d6e63};
    // These cases ignore the package, so a candy land tree gets a foliage colour here although its
    // theme lists candy colours. The current colour isn't known to this function, so the result
    // can equal it.
    switch (kind) {
        case Kind::Cloud:
            return toRgb(pick(kSkies, rng));
        case Kind::Tree:
        case Kind::Bush:
        case Kind::Palm:
            return toRgb(pick(kFoliage, rng));
        case Kind::Pine:
        case Kind::Cactus:
        case Kind::Seaweed:
            return toRgb(pick(kConifers, rng));
        case Kind::Sheep:
            return toRgb(pick(kFleece, rng));
        case Kind::Rock:
            return toRgb(pick(kStones, rng));
        case Kind::Sun:
        case Kind::Moon:
            return toRgb(pick(kSuns, rng));
        case Kind::Duck:
            return toRgb(pick(kBirds, rng));
        default:
            break;
    }
    const Theme& theme = themeOf(package);
    std::vector<unsigned> choices = kBright;
    // Adds the palette of each row for this kind, without removing duplicates, so the theme's own
    // colours become likelier. For a city car all six are already in kBright, giving 14 entries
    // and each car colour 2 chances in 14. A kind the theme lacks gets kBright alone.
    for (const KindSpec& kindSpec : theme.kinds) {
        if (kindSpec.kind == kind)
            choices.insert(choices.end(), kindSpec.palette.begin(), kindSpec.palette.end());
    }
    return toRgb(pick(choices, rng));
}

}  // namespace corvana::pack
