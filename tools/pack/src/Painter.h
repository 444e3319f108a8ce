// Drawing parts of a thing in its unit box: shapes, a pattern on the body, and outlines of
// constant width. Shared by the drawings of the kinds (ShapesNature.cpp, ShapesMade.cpp).
#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

#include "Scene.h"

namespace corvana::pack {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kOutline = 1.3;  // pixels, whatever the thing's size

using PathFn = std::function<void(cairo_t*)>;

inline Rgb shade(const Rgb& c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}
// Moves each channel the fraction `f` of the way to white: 0.2 with 0.5 becomes 0.6, 0 changes
// nothing and 1 gives white.
inline Rgb tint(const Rgb& c, double f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f};
}

inline void setColour(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Adds to the path without drawing. Points are transformed as they are added, so the shape
// survives the restore while the squashed matrix does not reach later strokes. Both radii must be
// non-zero, or cairo puts the context into an error state.
inline void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// Each call starts its own subpath, so several polygons can be gathered and filled at once, as the
// stripes are.
inline void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// Only the corners are drawn; cairo_arc itself joins the current point to the start of the next
// arc, which makes the straight sides. Keep `r` within half the shorter side, or the corners run
// into each other.
inline void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Corners alternate between the two radii, starting at the top because y grows downwards. Five
// points give ten corners, 36 degrees apart, around the origin.
inline void starPath(cairo_t* cr, int points, double outer, double inner) {
    for (int i = 0; i < points * 2; ++i) {
        const double a = -kPi / 2 + i * kPi / points;
        const double r = i % 2 == 0 ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else
            cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Draws parts of one thing in its unit box; outlines are stroked in device space so that they
// keep their width when the box is squashed.
class Painter {
  public:
    // Cairo applies the last transformation to points first: scale and mirror, then rotate, then
    // move. Drawings thus use a box from -0.5 to 0.5 around the thing's centre. The thing is held
    // by reference and must outlive the painter.
    Painter(cairo_t* cr, const Thing& thing) : m_cr(cr), m_thing(thing) {
        cairo_save(cr);
        cairo_translate(cr, thing.x, thing.y);
        cairo_rotate(cr, thing.rotation * kPi / 180.0);
        cairo_scale(cr, thing.mirrored ? -thing.w : thing.w, thing.h);
    }
    // Pairs with the save in the constructor; a copied painter would restore twice, hence no
    // copying.
    ~Painter() { cairo_restore(m_cr); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    /// The main body: filled, patterned with the accent colour, outlined.
    void body(const PathFn& path) { shape(path, m_thing.fill, true, true); }
    void part(const PathFn& path, const Rgb& colour) { shape(path, colour, false, true); }
    void flat(const PathFn& path, const Rgb& colour) { shape(path, colour, false, false); }
    void line(const PathFn& path, const Rgb& colour, double width) {
        cairo_new_path(m_cr);
        path(m_cr);
        cairo_save(m_cr);
        // The path is already in device coordinates, so only the pen is affected and `width`
        // counts pixels.
        cairo_identity_matrix(m_cr);
        setColour(m_cr, colour);
        cairo_set_line_width(m_cr, width);
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(m_cr);
        cairo_restore(m_cr);
    }
    const Thing& thing() const { return m_thing; }

  private:
    // Filling, clipping and stroking each use up the path, so `path` is called up to three times
    // and must add the same shape each time.
    void shape(const PathFn& path, const Rgb& colour, bool patterned, bool outlined) {
        cairo_new_path(m_cr);
        path(m_cr);
        setColour(m_cr, colour);
        cairo_fill(m_cr);
        if (patterned && m_thing.pattern != Pattern::Plain) {
            // Bounds the clip to the pattern, so the outline after it is not cut off at the edge.
            cairo_save(m_cr);
            path(m_cr);
            cairo_clip(m_cr);
            drawPattern();
            cairo_restore(m_cr);
        }
        if (outlined) line(path, shade(colour, 0.55), kOutline);
    }

    void drawPattern() {
        setColour(m_cr, m_thing.accent);
        switch (m_thing.pattern) {
            case Pattern::Stripes:
                // Each stripe is 0.11 wide and leans 0.6 to the right on its way down. Starting at
                // -1.2 puts the first one's foot at -0.6, so the lower left corner is covered too.
                for (double s = -1.2; s < 1.2; s += 0.24) {
                    polygon(m_cr, {{s, -0.6}, {s + 0.11, -0.6}, {s + 0.71, 0.6}, {s + 0.6, 0.6}});
                }
                break;
            case Pattern::Dots:
                for (double gy = -0.45; gy < 0.5; gy += 0.2) {
                    // Odd rows shift by half a step: at -0.25 the row number is 1 and the shift
                    // 0.1. Rounding absorbs the error that builds up in `gy`.
                    const double shift = std::fmod(std::round((gy + 0.45) / 0.2), 2.0) * 0.1;
                    for (double gx = -0.5 + shift; gx < 0.55; gx += 0.2) {
                        ellipse(m_cr, gx, gy, 0.055, 0.055);
                    }
                }
                break;
            case Pattern::Checks:
                for (int row = 0; row < 5; ++row) {
                    for (int col = row % 2; col < 5; col += 2) {
                        cairo_rectangle(m_cr, -0.5 + col * 0.2, -0.5 + row * 0.2, 0.2, 0.2);
                    }
                }
                break;
            case Pattern::Plain:
                break;
        }
        cairo_fill(m_cr);
    }

    cairo_t* m_cr;
    const Thing& m_thing;
};

inline const Rgb kWhite{1, 1, 1}, kDark{0.18, 0.16, 0.2}, kGreen{0.3, 0.62, 0.25},
    kBrown{0.55, 0.36, 0.2}, kGrey{0.6, 0.6, 0.62}, kOrange{1.0, 0.6, 0.1}, kGlass{0.7, 0.88, 0.98},
    kYellow{1.0, 0.88, 0.3};

inline void eye(Painter& p, double x, double y, double r) {
    p.flat([&](cairo_t* cr) { ellipse(cr, x, y, r, r); }, kWhite);
    // The pupil reaches 0.25 + 0.55 = 0.8 of the radius, so it stays within the white. It sits
    // towards +x and flips with a mirrored thing.
    p.flat([&](cairo_t* cr) { ellipse(cr, x + r * 0.25, y, r * 0.55, r * 0.55); }, kDark);
}

/// The drawing of a natural thing (plants, animals, sky); false for any other kind.
bool drawNature(Painter& p);
/// The drawing of a made thing (buildings, vehicles, toys, sweets); false for any other kind.
bool drawMade(Painter& p);

}  // namespace corvana::pack
