/*
 * Searches for a photo's differences by trial: a composed scene is drawn, then drawn again with
 * one random edit at a time, and acceptDifference decides which edits stay. Each trial edits a
 * fresh copy of the unedited scene, so edits never pile up and a kept patch shows a single change.
 * A layout that runs out of tries is dropped for another, with a random sequence of its own.
 * Drawing at double density waits until all patches are settled.
 */
#include "Photo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Colour.h"
#include "EditGates.h"

namespace corvana::pack {

namespace {

constexpr int kLayouts = 12;            // fresh scenes tried before giving up
constexpr int kCandidates = 160;        // edits tried per scene
// Tries 0 to 109 ask for a grid cell of their own; tries 110 to 159 drop that demand, so a crowded
// layout can still be completed.
constexpr int kSpreadCandidates = 110;  // of which the first keep to free grid cells

// Decides how far Edit::Rotate turns a kind: those listed lean 16 to 24 degrees either way, the
// others turn by 80 to 100 % of the level's rotation.
bool keepsUpright(Kind kind) {
    static constexpr Kind kUpright[] = {
        Kind::Tree,       Kind::Pine,     Kind::Palm,   Kind::House,    Kind::Building,
        Kind::Lighthouse, Kind::Tent,     Kind::Cactus, Kind::Lamp,     Kind::Snowman,
        Kind::Bush,       Kind::Umbrella, Kind::Boat,   Kind::Car,      Kind::Duck,
        Kind::Sheep,      Kind::HayBale,  Kind::Crate,  Kind::Bucket,   Kind::Cup,
        Kind::Mushroom,   Kind::Cupcake,  Kind::Gift,   Kind::Lollipop, Kind::Seaweed,
        Kind::Coral,      Kind::Tulip,    Kind::Rock};
    return std::find(std::begin(kUpright), std::end(kUpright), kind) != std::end(kUpright);
}

// Clamped before the narrowing: 1.2 scales to 306 and becomes 255, where a bare cast would wrap to
// 50.
std::uint8_t channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

// Compared as the bytes that would be stored, so colours that round to the same bytes do not count
// as different.
double colourDistance(const Rgb& a, const Rgb& b) {
    const std::uint8_t pa[3] = {channel(a.r), channel(a.g), channel(a.b)};
    const std::uint8_t pb[3] = {channel(b.r), channel(b.g), channel(b.b)};
    return deltaE(toLab(pa), toLab(pb));
}

// Applies one edit of the given kind to thing `index`; false when it does not apply.
bool applyEdit(Scene& scene, std::size_t index, Edit edit, int level, const Difficulty& d,
               Rng& rng) {
    // Erasing or inserting in `things` invalidates this reference, so Remove and Add must not
    // touch `t` afterwards.
    Thing& t = scene.things[index];
    switch (edit) {
        case Edit::Recolour:
            // A colour too near the old fill or too far from it is drawn again; after 16 misses
            // the thing is unchanged and the caller loses one try.
            for (int i = 0; i < 16; ++i) {
                const Rgb colour = paletteColour(scene.theme, t.kind, rng);
                const double distance = colourDistance(colour, t.fill);
                if (distance >= d.recolourMin && distance <= d.recolourMax) {
                    t.fill = colour;
                    return true;
                }
            }
            return false;
        case Edit::Remove:
            scene.things.erase(scene.things.begin() + static_cast<std::ptrdiff_t>(index));
            return true;
        case Edit::Add: {
            Thing added;
            if (!randomThing(scene, level, rng, added)) return false;
            // Things are painted in list order, so the new one goes before the first whose bottom
            // edge is lower. With bottoms at 100, 150 and 200, one at 160 is painted over the
            // second and under the third.
            const auto at =
                std::find_if(scene.things.begin(), scene.things.end(),
                             [&](const Thing& o) { return o.y + o.h / 2 > added.y + added.h / 2; });
            scene.things.insert(at, added);
            return true;
        }
        case Edit::Mirror:
            if (!isAsymmetric(t.kind)) return false;
            t.mirrored = !t.mirrored;
            return true;
        case Edit::Rotate:
            if (t.kind == Kind::Ball || t.kind == Kind::Plate || t.kind == Kind::Cloud)
                return false;
            // Things that stand or float upright only lean; flying things may turn right round.
            t.rotation += (rng.chance(0.5) ? 1 : -1) *
                          (keepsUpright(t.kind) ? rng.range(16, 24)
                                                : rng.range(d.rotation * 0.8, d.rotation));
            return true;
        case Edit::Resize: {
            // Growing and shrinking are inverse factors: a resize of 0.25 gives 1.25 or 0.8. The
            // bottom edge stays put, so a thing with y 100 and h 40 grown by 1.25 gets h 50 and y
            // 95, its bottom still at 120.
            const double f = rng.chance(0.5) ? 1 + d.resize : 1 / (1 + d.resize);
            const double bottom = t.y + t.h / 2;
            t.w *= f;
            t.h *= f;
            t.y = bottom - t.h / 2;
            return true;
        }
        case Edit::Reshape:
            // The step is never a multiple of the count, so the variant always changes: from 2 of
            // 3, steps 1 and 2 lead to 0 and 1. Kinds with a single variant are stretched along
            // one axis instead.
            if (variantCount(t.kind) > 1) {
                t.variant =
                    (t.variant + rng.between(1, variantCount(t.kind) - 1)) % variantCount(t.kind);
            } else if (rng.chance(0.5)) {
                t.h *= 1 + d.resize;
            } else {
                t.w *= 1 + d.resize;
            }
            return true;
        case Edit::Repattern:
            if (!takesPattern(t.kind)) return false;
            // The 4 is the number of Pattern values; a step of 1 to 3 cannot come back to the same
            // one. Checks (3) plus 2 gives Stripes (1).
            t.pattern = static_cast<Pattern>((static_cast<int>(t.pattern) + rng.between(1, 3)) % 4);
            return true;
        case Edit::Move:
        case Edit::Duplicate:
            return false;
    }
    return false;
}

// The chosen photo and patches drawn again at twice the size, once the search (at the design
// size, for speed) has settled them.
void drawDoubleDensity(const Scene& scene, const std::array<Scene, kPatches>& changed,
                       Photo& photo) {
    // changed[i] must be the scene behind differences[i]. The rectangle stays in photo points
    // because renderScenePart does the scaling: 40 × 30 points give an 80 × 60 patch.
    constexpr int kScale = format::pixelsPerPoint(format::Density::Double);
    photo.doubleImage = renderScene(scene, kScale);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        Difference& difference = photo.differences[i];
        const Rect& r = difference.change.rect;
        difference.doublePatch = renderScenePart(changed[i], kScale, r.x, r.y, r.w, r.h);
    }
}

}  // namespace

bool makeScenePhoto(int package, int level, int image, std::uint32_t seed, Photo& photo,
                    std::string& error) {
    // The 8 and the 7s below follow this list's length and must change with it.
    static constexpr Edit kEdits[] = {Edit::Recolour, Edit::Remove, Edit::Add,     Edit::Mirror,
                                      Edit::Rotate,   Edit::Resize, Edit::Reshape, Edit::Repattern};
    const Difficulty difficulty = Difficulty::forLevel(level);
    for (int layout = 0; layout < kLayouts; ++layout) {
        const Scene scene = composeScene(package, level, image, seed, layout);
        Rng rng({seed, static_cast<std::uint64_t>(package), static_cast<std::uint64_t>(level),
                 static_cast<std::uint64_t>(image), static_cast<std::uint64_t>(layout), 0xd1ff});
        photo.image = renderScene(scene);
        // Each photo gets a different mix of edits, one kind per patch where possible.
        const int firstEdit = rng.between(0, 7);
        std::array<Scene, kPatches> chosenScenes;
        int chosen = 0;
        for (int tried = 0; tried < kCandidates && chosen < kPatches; ++tried) {
            // A refusal moves on one kind and an acceptance four. Starting at 6, a refused Reshape
            // leads to Repattern (7); if that is kept, the next is (6 + 3 + 2) % 8 = 3, Mirror.
            const Edit edit = tried < 40 ? kEdits[(firstEdit + chosen * 3 + tried) % 8]
                                         : kEdits[rng.between(0, 7)];
            Scene changed = scene;
            // Needs a scene with at least one thing, as the range would otherwise be empty.
            const auto index =
                static_cast<std::size_t>(rng.between(0, static_cast<int>(scene.things.size()) - 1));
            if (!applyEdit(changed, index, edit, level, difficulty, rng)) continue;
            // Acceptance fills slot `chosen` but does not advance it; the increment below does,
            // which keeps scenes and differences paired.
            if (acceptDifference(photo.image, renderScene(changed), edit, difficulty,
                                 tried < kSpreadCandidates, photo, chosen)) {
                chosenScenes[static_cast<std::size_t>(chosen++)] = std::move(changed);
            }
        }
        if (chosen == kPatches) {
            drawDoubleDensity(scene, chosenScenes, photo);
            return true;
        }
    }
    // By now `photo` holds leftovers of failed layouts, so it is of use only after a true result.
    error =
        "no layout of " + format::photoName(package, level, image) + " gave five fair differences";
    return false;
}

}  // namespace corvana::pack
