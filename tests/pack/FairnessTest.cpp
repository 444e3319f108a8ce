// The fairness rules a difference must pass, on small hand-made changes.
#include <gtest/gtest.h>

#include <array>

#include "Fairness.h"

namespace corvana::pack {
namespace {

using Colour = std::array<std::uint8_t, 3>;

// The buffer starts empty and gains three bytes per pixel, so it matches the declared size only
// once the loop has added all 136,900 pixels.
Image filled(Colour colour) {
    Image image{370, 370, {}};
    for (int i = 0; i < 370 * 370; ++i)
        image.rgb.insert(image.rgb.end(), colour.begin(), colour.end());
    return image;
}

// Takes the picture by value, so one background can serve for both the before and the after
// picture. Nothing is clipped: the square must fit inside the picture. The tightest call, 18 px at
// y 352, ends exactly at 370.
Image withSquare(Image image, int x, int y, int size, Colour colour) {
    for (int row = y; row < y + size; ++row) {
        for (int col = x; col < x + size; ++col)
            std::copy(colour.begin(), colour.end(), image.at(col, row));
    }
    return image;
}

TEST(Fairness, ChangesAreJudgedByAreaContrastAndColourBlindness) {
    const Colour grey{128, 128, 128}, blue{40, 90, 220}, yellow{230, 200, 40};
    const Colour red{200, 80, 70}, olive{120, 135, 60}, paleGrey{138, 138, 138};
    struct Case {
        const char* name;
        Colour before, after;
        int size;
        bool fair;
        const char* why;
    };
    // The rows vary colours and size around the first one. An 8 px square changes only 64 of
    // 136,900 pixels, about 0.05%. A 98 px square with 3 px of margin on each side needs 104 px,
    // past 100 before any rounding to the grid.
    const Case cases[] = {
        {"clear recolour", blue, yellow, 40, true, ""},
        {"red to olive vanishes for deuteranopia", red, olive, 40, false, "deuteranopia"},
        {"too small to see", blue, yellow, 8, false, "area"},
        {"patch would exceed 100 px", blue, yellow, 98, false, "larger than"},
        {"too faint", grey, paleGrey, 40, false, "normal vision"},
    };
    const Image background = filled(grey);
    const Difficulty difficulty = Difficulty::forLevel(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image base = withSquare(background, 150, 170, c.size, c.before);
        const Image changed = withSquare(background, 150, 170, c.size, c.after);
        // Fresh for each row, so a reason left by an earlier row cannot satisfy the search below.
        Change change;
        std::string why;
        EXPECT_EQ(assessChange(base, changed, false, difficulty, change, why), c.fair) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(Fairness, PatchCoversTheChangeWithAMarginOnTheJpegGrid) {
    const Colour grey{128, 128, 128}, blue{40, 90, 220}, yellow{230, 200, 40};
    struct Case {
        int x, y, size;
    };
    // In the middle, against the top-left corner, against the bottom-right corner.
    for (const Case& c : {Case{150, 171, 30}, Case{0, 0, 14}, Case{350, 352, 18}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Image base = withSquare(filled(grey), c.x, c.y, c.size, blue);
        const Image changed = withSquare(filled(grey), c.x, c.y, c.size, yellow);
        Change change;
        std::string why;
        ASSERT_TRUE(assessChange(base, changed, false, Difficulty::forLevel(8), change, why))
            << why;
        EXPECT_EQ(change.box, (Rect{c.x, c.y, c.size, c.size}));
        const Rect& r = change.rect;
        // Only the left and top edges are held to the grid: 370 is not a multiple of 8, so a patch
        // ending at the right or bottom border cannot be.
        EXPECT_EQ(r.x % 8, 0);
        EXPECT_EQ(r.y % 8, 0);
        // The margin is 3 px unless the border cuts it off. With y 171 the top may be at most 168,
        // itself a multiple of 8. With x 350 and size 18 the right edge would need 371, so it must
        // be 370.
        EXPECT_TRUE(r.x == 0 || r.x <= c.x - 3);
        EXPECT_TRUE(r.y == 0 || r.y <= c.y - 3);
        EXPECT_TRUE(r.right() == 370 || r.right() >= c.x + c.size + 3);
        EXPECT_TRUE(r.bottom() == 370 || r.bottom() >= c.y + c.size + 3);
        EXPECT_LE(r.right(), 370);
        EXPECT_LE(r.bottom(), 370);
        EXPECT_GE(std::min(r.w, r.h), kPatchMin);
        EXPECT_LE(std::max(r.w, r.h), kPatchMax);
    }
}

TEST(Fairness, IdenticalPicturesAreNoDifference) {
    const Image base = filled({10, 200, 30});
    Change change;
    std::string why;
    EXPECT_FALSE(assessChange(base, base, true, Difficulty::forLevel(1), change, why));
    EXPECT_EQ(why, "nothing changed");
}

TEST(Fairness, PatchesMustKeepFourPixelsApart) {
    // This one ends before x 72 and y 72, so gaps count from there: a neighbour at x 76 leaves 4
    // px, one at 75 only 3. A wide enough gap along one axis is sufficient.
    const Rect a{40, 40, 32, 32};
    struct Case {
        Rect b;
        bool apart;
    };
    const Case cases[] = {
        {{76, 40, 24, 24}, true},   // 4 px to the right
        {{75, 40, 24, 24}, false},  // 3 px
        {{72, 72, 24, 24}, false},  // touching at a corner
        {{50, 50, 24, 24}, false},  // overlapping
        {{40, 100, 24, 24}, true},  // well below
        {{100, 76, 24, 24}, true},  // diagonal, 4 px down and far right
    };
    for (const Case& c : cases) {
        EXPECT_EQ(separated(a, c.b), c.apart) << c.b.x << "," << c.b.y;
        // The answer must not depend on which rectangle comes first.
        EXPECT_EQ(separated(c.b, a), c.apart);
    }
}

}  // namespace
}  // namespace corvana::pack
