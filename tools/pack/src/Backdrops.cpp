// The backdrop of each theme: sky or wall, distant scenery and ground, drawn under the things.
// Nothing here is ever edited by a difference; the randomness only varies the composition.
#include <cmath>

#include "Rng.h"
#include "Scene.h"

namespace corvana::pack {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSize = kPhotoSize;

// Splits 0xRRGGBB into channels of 0..1: 0x7cc4f0 becomes about 0.49, 0.77, 0.94. The implicit
// constructor lets calls pass the bare number.
struct Hex {
    double r, g, b;
    constexpr Hex(unsigned v)
        : r(((v >> 16) & 0xFF) / 255.0), g(((v >> 8) & 0xFF) / 255.0), b((v & 0xFF) / 255.0) {}
};

void colour(cairo_t* cr, Hex c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Fills the full width and leaves the gradient as the current source, so a caller must set its own
// colour before drawing more. Cairo holds its own reference, which is why the pattern can be
// destroyed here.
void gradient(cairo_t* cr, double y0, double y1, Hex top, Hex bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, y0, kSize, y1 - y0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A band from a wavy top edge down to the bottom of the photo.
void hills(cairo_t* cr, Rng& rng, double baseY, double amplitude, double waves, Hex c) {
    const double phase = rng.range(0, 2 * kPi);
    const double second = rng.range(0, 2 * kPi);
    cairo_move_to(cr, 0, kSize);
    // The weights 0.6 and 0.4 add up to 1, so the edge stays within `amplitude` of baseY. The main
    // sine makes `waves` periods across the photo; the second, 2.3 times as fast, makes the crests
    // uneven.
    for (int step = 0; step <= 92; ++step) {
        const double x = step * kSize / 92;
        const double t = x / kSize * waves * 2 * kPi;
        cairo_line_to(
            cr, x,
            baseY - amplitude * (0.6 * std::sin(t + phase) + 0.4 * std::sin(2.3 * t + second)));
    }
    cairo_line_to(cr, kSize, kSize);
    cairo_close_path(cr);
    colour(cr, c);
    cairo_fill(cr);
}

void dots(cairo_t* cr, Rng& rng, int count, double y0, double y1, double rMin, double rMax, Hex c,
          double alpha) {
    colour(cr, c, alpha);
    for (int i = 0; i < count; ++i) {
        // Starts a fresh subpath, or a line would join each dot to the one before. The single fill
        // at the end keeps overlapping translucent dots from adding up.
        cairo_new_sub_path(cr);
        cairo_arc(cr, rng.range(0, kSize), rng.range(y0, y1), rng.range(rMin, rMax), 0, 2 * kPi);
    }
    cairo_fill(cr);
}

void grassTufts(cairo_t* cr, Rng& rng, double y0, Hex c) {
    colour(cr, c);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 70; ++i) {
        const double x = rng.range(0, kSize), y = rng.range(y0, kSize);
        // Height grows from 3 at y0 to 8 at the bottom edge, so nearer tufts look larger.
        const double h = 3 + 5 * (y - y0) / (kSize - y0);
        cairo_move_to(cr, x - 2, y);
        cairo_line_to(cr, x, y - h);
        cairo_line_to(cr, x + 2, y);
    }
    cairo_stroke(cr);
}

// Each peak is filled with its snow before the next, so a later one covers its neighbour. The step
// is at most 0.8 of a width, which leaves no gap along the base.
void mountains(cairo_t* cr, Rng& rng, double baseY, Hex rock, Hex snow) {
    double x = rng.range(-60, -10);
    while (x < kSize) {
        const double w = rng.range(110, 170), h = rng.range(70, 120);
        cairo_move_to(cr, x, baseY);
        cairo_line_to(cr, x + w / 2, baseY - h);
        cairo_line_to(cr, x + w, baseY);
        cairo_close_path(cr);
        colour(cr, rock);
        cairo_fill(cr);
        cairo_move_to(cr, x + w / 2, baseY - h);
        // This point lies on the slope: 0.12 of the width is 0.24 of the half-width, so the edge
        // has dropped 0.24 of the height, to 0.76. The left corner, at 0.74, sits just inside the
        // rock.
        cairo_line_to(cr, x + w / 2 + w * 0.12, baseY - h * 0.76);
        cairo_line_to(cr, x + w / 2, baseY - h * 0.8);
        cairo_line_to(cr, x + w / 2 - w * 0.12, baseY - h * 0.74);
        cairo_close_path(cr);
        colour(cr, snow);
        cairo_fill(cr);
        x += w * rng.range(0.55, 0.8);
    }
}

void skyline(cairo_t* cr, Rng& rng, double baseY, Hex c) {
    colour(cr, c);
    // Buildings 24 to 44 wide at steps of 26 to 46 may overlap or leave gaps of up to 22. One fill
    // merges the overlaps.
    for (double x = rng.range(-20, 0); x < kSize; x += rng.range(26, 46)) {
        const double h = rng.range(40, 110);
        cairo_rectangle(cr, x, baseY - h, rng.range(24, 44), h);
    }
    cairo_fill(cr);
}

void waves(cairo_t* cr, Rng& rng, double y0, double y1, Hex c) {
    colour(cr, c, 0.6);
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 18; ++i) {
        const double x = rng.range(0, kSize), y = rng.range(y0, y1);
        cairo_move_to(cr, x, y);
        // Both control points are 3 above the ends, so the crest rises 2.25.
        cairo_curve_to(cr, x + 5, y - 3, x + 10, y - 3, x + 15, y);
    }
    cairo_stroke(cr);
}

}  // namespace

// Paints a theme from back to front. Each layer covers what lies under it, and hills fill down to
// the bottom edge, so the order of calls matters. The random draws come from one generator, so
// adding, removing or moving one changes the later ones in that theme. y grows downwards, and `hy`
// is the horizon in photo units.
void drawBackdrop(cairo_t* cr, const Scene& scene) {
    Rng rng({scene.backdropSeed});
    const double hy = scene.horizon * kSize;
    switch (scene.theme) {
        case 1:  // meadow
            // The sky runs 40 past the horizon, so the dips of the hills have paint behind them.
            // The nearer hill's edge reaches down to hy + 25 at most and the ground starts at hy +
            // 30, which leaves a strip of that hill.
            gradient(cr, 0, hy + 40, 0x7cc4f0, 0xd8f0fb);
            hills(cr, rng, hy - 10, 14, 1.2, 0x9fd27a);
            hills(cr, rng, hy + 15, 10, 1.8, 0x7fc05a);
            gradient(cr, hy + 30, kSize, 0x6db34a, 0x4f9a36);
            grassTufts(cr, rng, hy + 30, 0x3f8a2c);
            break;
        case 2:  // beach
            gradient(cr, 0, hy, 0x5ab8f0, 0xcdeefc);
            gradient(cr, hy, kSize, 0x2e8fc9, 0x8fd8ec);
            // The wave strokes end at hy + 60, above the sand's highest edge at hy + 64, so the
            // sand drawn next cuts none of them.
            waves(cr, rng, hy + 5, hy + 60, Hex(0xffffff));
            hills(cr, rng, hy + 70, 6, 1.5, 0xf2dca6);
            dots(cr, rng, 90, hy + 75, kSize, 0.5, 1.2, Hex(0xc9ad74), 0.8);
            break;
        case 3:  // city street
            gradient(cr, 0, hy, 0x8fc8ee, 0xe3f1f8);
            skyline(cr, rng, hy, 0xa9b4c2);
            cairo_rectangle(cr, 0, hy, kSize, 30);
            colour(cr, 0xc9c2b8);
            cairo_fill(cr);
            gradient(cr, hy + 30, kSize, 0x5c5f66, 0x44464c);
            colour(cr, 0xf4f1e6);
            for (double x = rng.range(-30, 0); x < kSize; x += 60) {
                cairo_rectangle(cr, x, (hy + 30 + kSize) / 2 - 2, 30, 4);
            }
            cairo_fill(cr);
            break;
        case 4:  // coral reef
            gradient(cr, 0, kSize, 0x4fc6d8, 0x12508f);
            colour(cr, 0xffffff, 0.08);
            // Shafts widen from 30 at the surface to 50 at the bottom and lean left. They share
            // one path, so the 8 % white is laid on once even where they cross.
            for (int i = 0; i < 5; ++i) {
                const double x = rng.range(0, kSize);
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x + 30, 0);
                cairo_line_to(cr, x - 40, kSize);
                cairo_line_to(cr, x - 90, kSize);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            hills(cr, rng, kSize - 55, 10, 1.3, 0xe8d49c);
            dots(cr, rng, 30, 10, kSize - 80, 1, 3, Hex(0xdaf6ff), 0.5);
            break;
        case 5:  // outer space
            gradient(cr, 0, kSize, 0x0b0c2a, 0x2b1650);
            {
                // The small circle's centre is at most about 156 from that of the large one, so it
                // lies inside the radius of 220 and the gradient has a value everywhere. The outer
                // alpha of 0 lets the glow fade without an edge.
                cairo_pattern_t* glow = cairo_pattern_create_radial(
                    rng.range(80, 290), rng.range(80, 290), 10, 180, 180, 220);
                cairo_pattern_add_color_stop_rgba(glow, 0, 0.55, 0.3, 0.7, 0.35);
                cairo_pattern_add_color_stop_rgba(glow, 1, 0.1, 0.1, 0.3, 0);
                cairo_set_source(cr, glow);
                cairo_paint(cr);
                cairo_pattern_destroy(glow);
            }
            dots(cr, rng, 140, 0, kSize, 0.4, 1.1, Hex(0xffffff), 0.9);
            break;
        case 6:  // forest
            gradient(cr, 0, hy + 20, 0xa6d9c8, 0xe6f4de);
            colour(cr, 0x5d8f6a);
            for (double x = rng.range(-20, 0); x < kSize; x += rng.range(18, 30)) {
                const double h = rng.range(50, 90);
                cairo_move_to(cr, x, hy + 10);
                cairo_line_to(cr, x + 12, hy + 10 - h);
                cairo_line_to(cr, x + 24, hy + 10);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
            // Starts 2 above the foot of the trees and is drawn after them, so their bases sink
            // into the ground.
            gradient(cr, hy + 8, kSize, 0x6a8f3c, 0x4c6e2a);
            dots(cr, rng, 40, hy + 20, kSize, 1, 2.5, Hex(0x8a6a3a), 0.7);
            break;
        case 7:  // desert
            gradient(cr, 0, hy + 20, 0xf7b267, 0xfde7b0);
            colour(cr, 0xfff3c4, 0.9);
            cairo_arc(cr, rng.range(260, 330), rng.range(40, 80), 24, 0, 2 * kPi);
            cairo_fill(cr);
            {
                const double px = rng.range(30, 200);
                cairo_move_to(cr, px, hy + 5);
                cairo_line_to(cr, px + 45, hy - 45);
                cairo_line_to(cr, px + 90, hy + 5);
                cairo_close_path(cr);
                colour(cr, 0xd99a5b);
                cairo_fill(cr);
            }
            // Nearer dunes come later, lower and darker. Their edges span hy - 8 to hy + 8, hy +
            // 34 to hy + 66 and hy + 106 to hy + 134, so none hides the one behind completely.
            hills(cr, rng, hy, 8, 1.1, 0xeec27a);
            hills(cr, rng, hy + 50, 16, 0.9, 0xe3ae62);
            hills(cr, rng, hy + 120, 14, 0.7, 0xd89c4e);
            break;
        case 8:  // snowy village
            gradient(cr, 0, hy + 20, 0x9fb8d8, 0xe2eaf5);
            hills(cr, rng, hy, 16, 1.0, 0xdfe8f2);
            gradient(cr, hy + 20, kSize, 0xf4f8fc, 0xdce6f0);
            hills(cr, rng, hy + 22, 6, 2.0, 0xeef3f9);
            dots(cr, rng, 80, 0, kSize, 0.8, 2.0, Hex(0xffffff), 0.85);
            break;
        case 9:  // farm
            gradient(cr, 0, hy, 0x86c9f2, 0xe4f4fc);
            hills(cr, rng, hy - 5, 10, 0.8, 0x9ccc65);
            gradient(cr, hy + 15, kSize, 0xb7d46a, 0x8fb64a);
            colour(cr, 0x7f9f3c, 0.6);
            cairo_set_line_width(cr, 2);
            // Furrows are 28 apart at the bottom edge and 0.2 of that, 5.6, at the top, which
            // makes the field recede.
            for (double x = -200; x < kSize + 200; x += 28) {
                cairo_move_to(cr, kSize / 2 + (x - kSize / 2) * 0.2, hy + 15);
                cairo_line_to(cr, x, kSize);
            }
            cairo_stroke(cr);
            colour(cr, 0xf3efe4);
            // Posts and rails share one fill, and cairo's default winding rule keeps their
            // crossings solid. The lower rail also covers the upper ends of the furrows at hy +
            // 15.
            for (double x = 4; x < kSize; x += 22) cairo_rectangle(cr, x, hy + 2, 5, 18);
            cairo_rectangle(cr, 0, hy + 7, kSize, 3);
            cairo_rectangle(cr, 0, hy + 14, kSize, 3);
            cairo_fill(cr);
            break;
        case 10:  // harbour
            gradient(cr, 0, hy, 0x7ab6e6, 0xe7f1f8);
            skyline(cr, rng, hy, 0xb8c4cf);
            gradient(cr, hy, kSize, 0x2a6f9e, 0x4a9fc8);
            waves(cr, rng, hy + 8, kSize - 70, Hex(0xd9eef8));
            gradient(cr, kSize - 60, kSize, 0xa9794c, 0x8a5e38);
            colour(cr, 0x6e4a2b);
            cairo_set_line_width(cr, 1.5);
            // Lines at 48, 36, 24 and 12 above the edge divide the 60 deep deck into five boards
            // of 12.
            for (double y = kSize - 48; y < kSize; y += 12) {
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, kSize, y);
            }
            cairo_stroke(cr);
            break;
        case 11:  // candy land
            gradient(cr, 0, hy + 20, 0xf9c6e0, 0xfdf0f6);
            for (int i = 0; i < 6; ++i) {
                static constexpr unsigned kDrops[] = {0xb9e3c6, 0xfcd5a5, 0xc9c2f2, 0xf7a8c4};
                colour(cr, kDrops[i % 4]);
                cairo_arc(cr, rng.range(0, kSize), hy + 20, rng.range(30, 60), kPi, 2 * kPi);
                cairo_fill(cr);
            }
            gradient(cr, hy + 20, kSize, 0xfff4e0, 0xffe0ef);
            hills(cr, rng, hy + 22, 5, 3.0, 0xffffff);
            // Covers the white from hy + 30 down. The wavy edge above lies between hy + 17 and hy
            // + 27, so a white strip 3 to 13 deep is left.
            gradient(cr, hy + 30, kSize, 0xf9e0c0, 0xf3cfa5);
            dots(cr, rng, 60, hy + 35, kSize, 1, 2, Hex(0xe85d9a), 0.7);
            break;
        case 12:  // flower garden
            gradient(cr, 0, hy, 0x9fd6f5, 0xeef8fc);
            colour(cr, 0x4c8c43);
            // Each arc starts and ends on y = hy, so the lines cairo adds between arcs run along
            // the base and add no area. Radius 22 at steps of 26 makes the bumps overlap.
            for (double x = -10; x < kSize + 20; x += 26) cairo_arc(cr, x, hy, 22, kPi, 2 * kPi);
            cairo_rectangle(cr, 0, hy - 2, kSize, 14);
            cairo_fill(cr);
            gradient(cr, hy + 10, kSize, 0x8ccf6a, 0x6db650);
            cairo_move_to(cr, kSize / 2 - 12, hy + 10);
            cairo_curve_to(cr, kSize / 2 - 60, hy + 80, kSize / 2 + 40, hy + 120, kSize / 2 - 40,
                           kSize);
            cairo_line_to(cr, kSize / 2 + 50, kSize);
            cairo_curve_to(cr, kSize / 2 + 100, hy + 120, kSize / 2 - 20, hy + 80, kSize / 2 + 12,
                           hy + 10);
            cairo_close_path(cr);
            colour(cr, 0xe9d8b4);
            cairo_fill(cr);
            break;
        case 13:  // mountain lake
            gradient(cr, 0, hy, 0x6fb3e8, 0xdbeefa);
            mountains(cr, rng, hy, 0x7d8ca3, 0xf4f7fb);
            gradient(cr, hy, kSize, 0x4d8fc0, 0x8fc4e2);
            waves(cr, rng, hy + 6, kSize - 70, Hex(0xe9f5fb));
            hills(cr, rng, kSize - 55, 8, 1.4, 0x7aa84f);
            break;
        case 14:  // night fair
            gradient(cr, 0, hy + 20, 0x141a40, 0x3a2d6b);
            dots(cr, rng, 50, 0, hy - 40, 0.4, 1.0, Hex(0xfff6d0), 0.9);
            {
                const double cx = rng.range(90, 280), cy = hy - 70, r = 62;
                colour(cr, 0x8a7ac9, 0.8);
                cairo_set_line_width(cr, 2);
                // The wheel's lowest point is hy - 8, and the legs run on to hy + 10, where the
                // ground starts. Rim, spokes and legs share one stroke, so the translucent lines
                // do not build up at the hub.
                cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
                for (int i = 0; i < 12; ++i) {
                    cairo_move_to(cr, cx, cy);
                    cairo_line_to(cr, cx + r * std::cos(i * kPi / 6),
                                  cy + r * std::sin(i * kPi / 6));
                }
                cairo_move_to(cr, cx - 30, hy + 10);
                cairo_line_to(cr, cx, cy);
                cairo_line_to(cr, cx + 30, hy + 10);
                cairo_stroke(cr);
            }
            gradient(cr, hy + 10, kSize, 0x2b2440, 0x1c1830);
            for (int i = 0; i < 40; ++i) {
                static constexpr unsigned kBulbs[] = {0xffd166, 0xef476f, 0x06d6a0, 0x73c2fb};
                colour(cr, kBulbs[i % 4]);
                // Dividing by 39 puts the first and last of the 40 bulbs on the photo's edges; the
                // height swings 10 either way around 18.
                const double x = i * kSize / 39.0;
                cairo_arc(cr, x, 18 + 10 * std::sin(x / kSize * 2 * kPi), 2.2, 0, 2 * kPi);
                cairo_fill(cr);
            }
            break;
        // Also takes any theme number not listed above.
        default:  // 15, kitchen table: tiled wall, wooden table top
            gradient(cr, 0, hy, 0xf3ead8, 0xe8dcc4);
            colour(cr, 0xd8c9aa);
            cairo_set_line_width(cr, 1);
            for (double y = 20; y < hy; y += 28) {
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, kSize, y);
            }
            for (double x = 14; x < kSize; x += 28) {
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x, hy);
            }
            cairo_stroke(cr);
            gradient(cr, hy, kSize, 0xc58a55, 0xa86f3e);
            colour(cr, 0x94603a, 0.7);
            for (double y = hy + 25; y < kSize; y += 40) {
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, kSize, y + rng.range(-4, 4));
            }
            cairo_stroke(cr);
            {
                // A gingham tablecloth: translucent red bands both ways over white.
                const double x0 = rng.range(30, 130), y0 = hy + 30, w = 200, h = kSize - y0 - 20;
                cairo_rectangle(cr, x0, y0, w, h);
                colour(cr, 0xfbf7f0);
                cairo_fill(cr);
                colour(cr, 0xd94c4c, 0.35);
                for (double s = 0; s < w; s += 20) cairo_rectangle(cr, x0 + s, y0, 10, h);
                cairo_fill(cr);
                // This has to be a fill of its own: where two bands cross, 35 % goes on twice and
                // covers about 58 %, which gives the darker squares. In one path the crossings
                // would look like the bands.
                for (double s = 0; s < h; s += 20) cairo_rectangle(cr, x0, y0 + s, w, 10);
                cairo_fill(cr);
            }
            break;
    }
}

}  // namespace corvana::pack
