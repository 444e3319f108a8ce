/*
 * Builds the small pack a play test runs on and drives the play screen with it. Set-up writes the
 * pictures, the patch positions and the scrambled photos; the tap points are later computed from
 * the same kPatchRects, so what is written and what is tapped stay in step. The mode and photo
 * have to be set on the manager before the screen is run, as startPhoto does. The helpers that
 * look for or tap differences ask the shared screen for its state and so need a running one.
 */
#include "play_fixture.h"

#include <algorithm>

#include "Helper.h"

namespace {
// Side of the square photo in photo points. Patch 4 ends exactly on it: 330 + 40 and 340 + 30 are
// both 370.
constexpr int kPhotoPixels = 370;

// A photo with stripes, so a mirrored copy looks different from a plain one; `scale` pixels a
// photo point.
engine::Image photo(int seed, int scale) {
    const int side = kPhotoPixels * scale;
    engine::Image image = solidPicture({float(side), float(side)}, {40, 90, 160});
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Four bytes a pixel, row by row: at scale 1, x = 2 and y = 1 start at byte (370 + 2)
            // × 4 = 1488.
            std::uint8_t* p = &image.rgba[(std::size_t(y) * side + std::size_t(x)) * 4];
            // Red climbs from 0 at the left edge to 254 at the right, so a mirrored copy has
            // different pixels.
            p[0] = std::uint8_t((x * 255) / side);
            // Green starts 40 points further down for each seed and wraps round, so the photos of
            // a level differ. Image 1 at scale 1 begins at 40 × 255 / 370 = 27.
            p[1] = std::uint8_t(((y + seed * 40 * scale) % side) * 255 / side);
        }
    }
    return image;
}

// A round window: opaque corners, transparent middle.
engine::Image window() {
    const int size = int(kWindowSize);
    engine::Image image = solidPicture({kWindowSize, kWindowSize}, {255, 255, 255});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) - size / 2.0f;
            const float dy = float(y) - size / 2.0f;
            // Squared distances avoid a root: with a size of 120 the limit is 60² = 3600, and only
            // the alpha byte is cleared.
            if (dx * dx + dy * dy < size * size / 4.0f)
                image.rgba[(std::size_t(y) * size + x) * 4 + 3] = 0;
        }
    }
    return image;
}

// The key goes into the XML unescaped, so it must not contain characters such as < or &.
std::string plistEntry(const std::string& key, int value) {
    return "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>\n";
}
}  // namespace

void PlayTest::SetUp() {
    GameTest::SetUp();
    writePicture("circle.png", {kCircleSize, kCircleSize}, {255, 255, 255});
    writePicture("cross.png", {40, 40}, {255, 255, 255});
    ASSERT_TRUE(window().savePng(packagePath("scratchcircle.png")));
    for (const char* button : {"clock.png", "pause.png", "hint.png", "home.png", "level.png",
                               "refresh.png", "play.png", "loading.png", "ph2.png", "ph18.png"}) {
        writePicture(button, {48, 48}, {250, 250, 250});
    }

    std::string entries;
    for (int level = 1; level <= 2; ++level) {
        for (int image = 1; image <= 3; ++image) {
            for (int patch = 1; patch <= 5; ++patch) {
                const std::string stem =
                    std::to_string(level) + std::to_string(image) + std::to_string(patch);
                // The key is level, image, patch and then 1 for x or 2 for y. Level 1, image 2,
                // patch 3 gives "1231" = 200 and "1232" = 50. Single digits keep the keys
                // distinct.
                entries += plistEntry(stem + "1", int(kPatchRects[patch - 1].origin.x));
                entries += plistEntry(stem + "2", int(kPatchRects[patch - 1].origin.y));
            }
        }
    }
    writePlist("w1.plist", entries);
    std::string snow;
    for (const auto& [key, value] : {std::pair{"maxParticles", 20},
                                     {"duration", -1},
                                     {"sourcePositionx", 595},
                                     {"sourcePositiony", 480},
                                     {"sourcePositionVariancex", 185},
                                     {"particleLifespan", 4},
                                     {"speed", 40},
                                     {"angle", 270},
                                     {"startParticleSize", 8}}) {
        snow += plistEntry(key, value);
    }
    writePlist("snow.plist", snow);
    // Level 2 has positions in the data file but no photos, so a test that plays it has to write
    // them first.
    for (int image = 1; image <= 3; ++image) writePhoto(1, 1, image);
    Helper::setThemeColorWithRGB(233, 152, 166);
}

void PlayTest::writePlist(const std::string& name, const std::string& entries) {
    const std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + entries +
        "</dict></plist>\n";
    // A failed write leaves only this function; the caller carries on, with the test marked as
    // failed.
    ASSERT_TRUE(engine::FileUtils::instance().write(packagePath(name),
                                                    engine::Bytes(plist.begin(), plist.end())));
}

void PlayTest::writePhoto(int world, int level, int image) {
    for (corvana::format::Density density : corvana::format::kDensities) {
        // Sizes in points are multiplied by the density's scale, so a 40 × 30 patch is 80 × 60
        // pixels at scale 2.
        const int scale = corvana::format::pixelsPerPoint(density);
        writeScrambled(Helper::photoFileName(world, level, image, density), photo(image, scale));
        for (int patch = 1; patch <= 5; ++patch) {
            const engine::Size size = kPatchRects[patch - 1].size;
            // Red tells the patches apart, from 50 to 250; a sixth patch would overflow the byte.
            writeScrambled(Helper::patchFileName(world, level, image, patch, density),
                           solidPicture({size.width * float(scale), size.height * float(scale)},
                                        {std::uint8_t(50 * patch), 20, 20}));
        }
    }
}

GameManager* PlayTest::setUpPhoto(GameModes mode, bool mirror, bool mask) {
    GameManager* gm = managerFor(mode);
    gm->setworld(1);
    gm->setlevel(1);
    gm->setmirrorFlip(mirror);
    gm->setwithMask(mask);
    return gm;
}

GameScene* PlayTest::runPhoto() {
    engine::Director::instance().runWithScene(GameScene::scene());
    harness().advance(0.25f);
    return screen();
}

void PlayTest::tapAllDifferences() {
    // The search resumes after the patch just tapped, so each is tapped at most once and the loop
    // ends even if a tap changes nothing.
    for (int patch = firstDifference(); patch != 0; patch = firstDifference(patch)) {
        harness().tap(leftCentre(patch));
    }
}

engine::Vec2 PlayTest::leftCentre(int patch) {
    const engine::Rect& r = kPatchRects[patch - 1];
    // Photo rows count down while design points count up, hence the subtraction. Patch 1 gives x =
    // 20 + 0 + 20 = 40 and y = 50 + 370 - 0 - 15 = 405.
    return {20 + r.origin.x + r.size.width / 2, 50 + 370 - r.origin.y - r.size.height / 2};
}

engine::Vec2 PlayTest::rightCentre(int patch, bool mirror) {
    const engine::Vec2 left = leftCentre(patch);
    // For patch 1, with x = 40 on the left, the plain copy gives 430 and the mirrored one 760.
    return {mirror ? 800 - left.x : left.x + 390, left.y};
}

int PlayTest::firstDifference(int after) const {
    for (int patch = after + 1; patch <= 5; ++patch) {
        // A status other than 0 marks a difference. Patches are numbered from 1, which leaves 0
        // free to mean none.
        if (screen()->status(patch) != 0) return patch;
    }
    return 0;
}

int PlayTest::hostCallCount(const std::string& method) const {
    return int(std::count_if(m_hostCalls.begin(), m_hostCalls.end(),
                             [&](const HostCall& call) { return call.method == method; }));
}
