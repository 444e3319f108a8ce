// The drawings of every kind of thing, each in a unit box [-0.5, 0.5]² (y downwards) that the
// thing's position, size, rotation and mirroring map onto the photo. A friendly flat style:
// filled shapes with a darker outline of constant width.
#include <cmath>
#include <functional>

#include "Scene.h"

namespace corvana::pack {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kOutline = 1.3;  // pixels, whatever the thing's size

using PathFn = std::function<void(cairo_t*)>;

Rgb shade(const Rgb& c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}
Rgb tint(const Rgb& c, double f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f};
}

void setColour(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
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

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, int points, double outer, double inner) {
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
    Painter(cairo_t* cr, const Thing& thing) : m_cr(cr), m_thing(thing) {
        cairo_save(cr);
        cairo_translate(cr, thing.x, thing.y);
        cairo_rotate(cr, thing.rotation * kPi / 180.0);
        cairo_scale(cr, thing.mirrored ? -thing.w : thing.w, thing.h);
    }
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
        cairo_identity_matrix(m_cr);
        setColour(m_cr, colour);
        cairo_set_line_width(m_cr, width);
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(m_cr);
        cairo_restore(m_cr);
    }
    const Thing& thing() const { return m_thing; }

  private:
    void shape(const PathFn& path, const Rgb& colour, bool patterned, bool outlined) {
        cairo_new_path(m_cr);
        path(m_cr);
        setColour(m_cr, colour);
        cairo_fill(m_cr);
        if (patterned && m_thing.pattern != Pattern::Plain) {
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
                for (double s = -1.2; s < 1.2; s += 0.24) {
                    polygon(m_cr, {{s, -0.6}, {s + 0.11, -0.6}, {s + 0.71, 0.6}, {s + 0.6, 0.6}});
                }
                break;
            case Pattern::Dots:
                for (double gy = -0.45; gy < 0.5; gy += 0.2) {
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

const Rgb kWhite{1, 1, 1}, kDark{0.18, 0.16, 0.2}, kGreen{0.3, 0.62, 0.25}, kBrown{0.55, 0.36, 0.2},
    kGrey{0.6, 0.6, 0.62}, kOrange{1.0, 0.6, 0.1}, kGlass{0.7, 0.88, 0.98}, kYellow{1.0, 0.88, 0.3};

void eye(Painter& p, double x, double y, double r) {
    p.flat([&](cairo_t* cr) { ellipse(cr, x, y, r, r); }, kWhite);
    p.flat([&](cairo_t* cr) { ellipse(cr, x + r * 0.25, y, r * 0.55, r * 0.55); }, kDark);
}

void drawKind(Painter& p) {
    const Thing& t = p.thing();
    const Rgb& fill = t.fill;
    const Rgb& accent = t.accent;
    const int v = t.variant;
    switch (t.kind) {
        case Kind::Cloud:
            p.flat(
                [](cairo_t* cr) {
                    ellipse(cr, -0.22, 0.12, 0.26, 0.3);
                    ellipse(cr, 0.05, -0.05, 0.3, 0.4);
                    ellipse(cr, 0.28, 0.15, 0.22, 0.25);
                    roundRect(cr, -0.45, 0.05, 0.9, 0.38, 0.18);
                },
                fill);
            break;
        case Kind::Sun: {
            const int rays = 8 + 2 * v;
            p.part(
                [&](cairo_t* cr) {
                    for (int i = 0; i < rays; ++i) {
                        const double a = i * 2 * kPi / rays;
                        const double c = std::cos(a), s = std::sin(a), c2 = std::cos(a + 0.18),
                                     s2 = std::sin(a + 0.18), c3 = std::cos(a - 0.18),
                                     s3 = std::sin(a - 0.18);
                        polygon(cr,
                                {{0.5 * c, 0.5 * s}, {0.3 * c2, 0.3 * s2}, {0.3 * c3, 0.3 * s3}});
                    }
                },
                accent);
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.32, 0.32); });
            break;
        }
        case Kind::Moon:
            p.body([](cairo_t* cr) {
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                ellipse(cr, 0, 0, 0.5, 0.5);
                ellipse(cr, 0.22, -0.12, 0.4, 0.4);
            });
            break;
        case Kind::Star:
            p.body([&](cairo_t* cr) { starPath(cr, 5 + v, 0.52, 0.24); });
            break;
        case Kind::Heart:
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, 0, 0.45);
                cairo_curve_to(cr, -0.6, 0.05, -0.45, -0.55, 0, -0.2);
                cairo_curve_to(cr, 0.45, -0.55, 0.6, 0.05, 0, 0.45);
                cairo_close_path(cr);
            });
            break;
        case Kind::Bird:
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{0.3, -0.1}, {0.5, 0.0}, {0.3, 0.08}});
                },
                kOrange);
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0.05, 0.36, 0.28); });
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.15, 0.0}, {0.12, 0.0}, {-0.2, -0.45}});
                },
                accent);
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.3, 0.0}, {-0.5, -0.2}, {-0.48, 0.2}});
                },
                fill);
            eye(p, 0.2, -0.05, 0.07);
            break;
        case Kind::Butterfly:
            p.body([](cairo_t* cr) {
                ellipse(cr, -0.24, -0.18, 0.24, 0.28);
                ellipse(cr, 0.24, -0.18, 0.24, 0.28);
                ellipse(cr, -0.2, 0.24, 0.18, 0.2);
                ellipse(cr, 0.2, 0.24, 0.18, 0.2);
            });
            p.part([](cairo_t* cr) { ellipse(cr, 0, 0.02, 0.06, 0.36); }, kDark);
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.02, -0.32);
                    cairo_line_to(cr, -0.14, -0.5);
                    cairo_move_to(cr, 0.02, -0.32);
                    cairo_line_to(cr, 0.14, -0.5);
                },
                kDark, 1.2);
            break;
        case Kind::Balloon:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, 0.25);
                    cairo_curve_to(cr, 0.1, 0.35, -0.1, 0.42, 0.02, 0.5);
                },
                kGrey, 1.0);
            p.part([](cairo_t* cr) { polygon(cr, {{0, 0.2}, {0.06, 0.28}, {-0.06, 0.28}}); }, fill);
            p.body([](cairo_t* cr) { ellipse(cr, 0, -0.14, 0.3, 0.36); });
            p.flat([](cairo_t* cr) { ellipse(cr, -0.12, -0.28, 0.06, 0.1); }, tint(fill, 0.6));
            break;
        case Kind::Flower: {
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, 0);
                    cairo_curve_to(cr, 0.05, 0.2, -0.05, 0.35, 0, 0.5);
                },
                kGreen, 2.0);
            p.part([](cairo_t* cr) { ellipse(cr, 0.12, 0.3, 0.12, 0.05); }, kGreen);
            const int petals = 5 + v;
            p.body([&](cairo_t* cr) {
                for (int i = 0; i < petals; ++i) {
                    const double a = i * 2 * kPi / petals;
                    ellipse(cr, 0.17 * std::cos(a), -0.18 + 0.17 * std::sin(a), 0.13, 0.13);
                }
            });
            p.part([](cairo_t* cr) { ellipse(cr, 0, -0.18, 0.1, 0.1); }, accent);
            break;
        }
        case Kind::Tulip:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, -0.05);
                    cairo_line_to(cr, 0, 0.5);
                },
                kGreen, 2.0);
            p.part(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, 0.48);
                    cairo_curve_to(cr, 0.05, 0.2, 0.25, 0.1, 0.35, 0.05);
                    cairo_curve_to(cr, 0.25, 0.25, 0.15, 0.4, 0, 0.48);
                },
                kGreen);
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, -0.22, -0.4);
                cairo_line_to(cr, -0.1, -0.28);
                cairo_line_to(cr, 0, -0.42);
                cairo_line_to(cr, 0.1, -0.28);
                cairo_line_to(cr, 0.22, -0.4);
                cairo_curve_to(cr, 0.26, -0.1, 0.15, 0.0, 0, 0.0);
                cairo_curve_to(cr, -0.15, 0.0, -0.26, -0.1, -0.22, -0.4);
                cairo_close_path(cr);
            });
            break;
        case Kind::Tree:
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.07, 0.5}, {0.07, 0.5}, {0.05, 0}, {-0.05, 0}});
                },
                kBrown);
            p.body([](cairo_t* cr) {
                ellipse(cr, -0.18, -0.08, 0.26, 0.24);
                ellipse(cr, 0.16, -0.12, 0.28, 0.26);
                ellipse(cr, 0, -0.28, 0.28, 0.22);
            });
            if (v == 1) {
                p.part(
                    [](cairo_t* cr) {
                        ellipse(cr, -0.2, -0.1, 0.05, 0.05);
                        ellipse(cr, 0.18, -0.05, 0.05, 0.05);
                        ellipse(cr, 0.02, -0.32, 0.05, 0.05);
                    },
                    accent);
            }
            break;
        case Kind::Pine:
            p.part([](cairo_t* cr) { cairo_rectangle(cr, -0.06, 0.3, 0.12, 0.2); }, kBrown);
            p.body([&](cairo_t* cr) {
                const int tiers = 3 + v;
                for (int i = 0; i < tiers; ++i) {
                    const double top = -0.5 + i * 0.8 / tiers, w = 0.22 + 0.28 * i / tiers;
                    polygon(cr, {{0, top}, {w, top + 0.42}, {-w, top + 0.42}});
                }
            });
            break;
        case Kind::Palm:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.05, 0.5);
                    cairo_curve_to(cr, -0.05, 0.1, 0.0, -0.15, 0.1, -0.3);
                },
                kBrown, 4.0);
            p.body([](cairo_t* cr) {
                for (int i = 0; i < 5; ++i) {
                    const double a = -kPi + 0.2 + i * 0.72;
                    const double ex = 0.1 + 0.42 * std::cos(a), ey = -0.3 + 0.3 * std::sin(a);
                    cairo_move_to(cr, 0.1, -0.3);
                    cairo_curve_to(cr, 0.1 + 0.3 * std::cos(a - 0.3),
                                   -0.32 + 0.3 * std::sin(a - 0.5), ex, ey - 0.05, ex, ey + 0.08);
                    cairo_curve_to(cr, ex - 0.05, ey, 0.1 + 0.2 * std::cos(a + 0.3), -0.25, 0.1,
                                   -0.26);
                    cairo_close_path(cr);
                }
            });
            p.part(
                [](cairo_t* cr) {
                    ellipse(cr, 0.06, -0.26, 0.05, 0.05);
                    ellipse(cr, 0.14, -0.25, 0.05, 0.05);
                },
                kBrown);
            break;
        case Kind::Bush:
            p.body([](cairo_t* cr) {
                ellipse(cr, -0.25, 0.15, 0.25, 0.28);
                ellipse(cr, 0.0, -0.05, 0.3, 0.38);
                ellipse(cr, 0.25, 0.15, 0.25, 0.26);
                cairo_rectangle(cr, -0.45, 0.15, 0.9, 0.3);
            });
            break;
        case Kind::Rock:
            p.body([](cairo_t* cr) {
                polygon(cr, {{-0.5, 0.45},
                             {-0.35, -0.05},
                             {-0.1, -0.35},
                             {0.2, -0.3},
                             {0.45, 0.0},
                             {0.5, 0.45}});
            });
            p.flat(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.25, -0.02}, {-0.1, -0.25}, {0.0, -0.1}});
                },
                tint(fill, 0.3));
            break;
        case Kind::Mushroom:
            p.part([](cairo_t* cr) { roundRect(cr, -0.12, -0.05, 0.24, 0.55, 0.08); },
                   Rgb{0.96, 0.92, 0.82});
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, -0.5, 0.0);
                cairo_curve_to(cr, -0.5, -0.6, 0.5, -0.6, 0.5, 0.0);
                cairo_close_path(cr);
            });
            break;
        case Kind::House:
            p.body([](cairo_t* cr) { cairo_rectangle(cr, -0.4, -0.05, 0.8, 0.55); });
            p.part([](cairo_t* cr) { cairo_rectangle(cr, 0.18, -0.45, 0.12, 0.3); }, kBrown);
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.5, -0.02}, {0, -0.45}, {0.5, -0.02}});
                },
                accent);
            p.part([](cairo_t* cr) { roundRect(cr, -0.28, 0.18, 0.18, 0.32, 0.04); }, kBrown);
            p.part([](cairo_t* cr) { cairo_rectangle(cr, 0.05, 0.08, 0.22, 0.18); }, kGlass);
            break;
        case Kind::Building: {
            p.body([](cairo_t* cr) { cairo_rectangle(cr, -0.45, -0.5, 0.9, 1.0); });
            const int rows = 4 + v;
            p.part(
                [&](cairo_t* cr) {
                    for (int r = 0; r < rows; ++r) {
                        for (int c = 0; c < 3; ++c) {
                            cairo_rectangle(cr, -0.35 + c * 0.25, -0.42 + r * 0.85 / rows, 0.17,
                                            0.5 / rows);
                        }
                    }
                },
                accent);
            break;
        }
        case Kind::Car:
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.3, -0.05}, {-0.18, -0.38}, {0.15, -0.38}, {0.3, -0.05}});
                },
                kGlass);
            p.body([](cairo_t* cr) {
                polygon(cr, {{-0.5, 0.25},
                             {-0.5, -0.05},
                             {-0.2, -0.1},
                             {-0.05, -0.38},
                             {0.18, -0.38},
                             {0.3, -0.08},
                             {0.5, 0.0},
                             {0.5, 0.25}});
            });
            p.part([](cairo_t* cr) { cairo_rectangle(cr, -0.12, -0.32, 0.1, 0.2); }, kGlass);
            p.part(
                [](cairo_t* cr) {
                    ellipse(cr, -0.28, 0.28, 0.14, 0.14);
                    ellipse(cr, 0.28, 0.28, 0.14, 0.14);
                },
                kDark);
            p.flat([](cairo_t* cr) { ellipse(cr, 0.44, 0.05, 0.05, 0.04); }, kYellow);
            break;
        case Kind::Boat:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.05, 0.15);
                    cairo_line_to(cr, -0.05, -0.5);
                },
                kBrown, 2.0);
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{0.0, -0.48}, {0.4, 0.1}, {0.0, 0.1}});
                },
                Rgb{0.97, 0.95, 0.9});
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.1, -0.3}, {-0.1, 0.08}, {-0.35, 0.08}});
                },
                accent);
            p.body([](cairo_t* cr) {
                polygon(cr, {{-0.5, 0.15}, {0.5, 0.15}, {0.35, 0.45}, {-0.38, 0.45}});
            });
            break;
        case Kind::Fish:
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.3, 0}, {-0.5, -0.3}, {-0.5, 0.3}});
                },
                accent);
            p.body([](cairo_t* cr) { ellipse(cr, 0.05, 0, 0.42, 0.3); });
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.05, -0.25}, {0.2, -0.25}, {0.0, -0.45}});
                },
                accent);
            eye(p, 0.25, -0.06, 0.07);
            break;
        case Kind::Shell:
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, 0, 0.45);
                cairo_curve_to(cr, -0.6, 0.1, -0.45, -0.5, 0, -0.45);
                cairo_curve_to(cr, 0.45, -0.5, 0.6, 0.1, 0, 0.45);
                cairo_close_path(cr);
            });
            p.line(
                [](cairo_t* cr) {
                    for (int i = -2; i <= 2; ++i) {
                        cairo_move_to(cr, 0, 0.4);
                        cairo_line_to(cr, i * 0.16, -0.38 + std::abs(i) * 0.06);
                    }
                },
                shade(fill, 0.6), 1.0);
            break;
        case Kind::Coral:
            p.line(
                [&](cairo_t* cr) {
                    cairo_move_to(cr, 0, 0.5);
                    cairo_line_to(cr, 0, -0.1);
                    cairo_line_to(cr, -0.15, -0.45);
                    cairo_move_to(cr, 0, 0.1);
                    cairo_line_to(cr, -0.35, -0.15);
                    cairo_line_to(cr, -0.38, -0.35);
                    cairo_move_to(cr, 0, 0.2);
                    cairo_line_to(cr, 0.3, -0.05);
                    cairo_line_to(cr, 0.35, -0.4);
                    if (v == 1) {
                        cairo_move_to(cr, 0, -0.1);
                        cairo_line_to(cr, 0.15, -0.42);
                    }
                },
                fill, std::max(3.0, t.w * 0.1));
            break;
        case Kind::Seaweed:
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, -0.15, 0.5);
                cairo_curve_to(cr, -0.45, 0.15, 0.15, -0.1, -0.15, -0.5);
                cairo_curve_to(cr, 0.25, -0.15, -0.2, 0.15, 0.15, 0.5);
                cairo_close_path(cr);
            });
            break;
        case Kind::Ball:
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.48, 0.48); });
            p.flat([](cairo_t* cr) { ellipse(cr, -0.18, -0.2, 0.1, 0.07); }, tint(fill, 0.7));
            break;
        case Kind::Planet:
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.32, 0.32); });
            p.line([](cairo_t* cr) { ellipse(cr, 0, 0.02, 0.5, 0.12); }, accent, 2.5);
            break;
        case Kind::Rocket:
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.15, 0.15}, {-0.35, 0.45}, {-0.12, 0.4}});
                    polygon(cr, {{0.15, 0.15}, {0.35, 0.45}, {0.12, 0.4}});
                },
                accent);
            p.flat([](cairo_t* cr) { polygon(cr, {{-0.1, 0.4}, {0.1, 0.4}, {0, 0.55}}); }, kOrange);
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, 0, -0.5);
                cairo_curve_to(cr, 0.25, -0.3, 0.2, 0.2, 0.14, 0.42);
                cairo_line_to(cr, -0.14, 0.42);
                cairo_curve_to(cr, -0.2, 0.2, -0.25, -0.3, 0, -0.5);
                cairo_close_path(cr);
            });
            p.part([](cairo_t* cr) { ellipse(cr, 0, -0.1, 0.08, 0.08); }, kGlass);
            break;
        case Kind::Ufo:
            p.part([](cairo_t* cr) { ellipse(cr, 0, -0.1, 0.22, 0.22); }, kGlass);
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0.1, 0.5, 0.16); });
            p.flat(
                [](cairo_t* cr) {
                    for (int i = -2; i <= 2; ++i) ellipse(cr, i * 0.18, 0.12, 0.035, 0.035);
                },
                kYellow);
            break;
        case Kind::Cactus:
            p.body([](cairo_t* cr) {
                roundRect(cr, -0.12, -0.5, 0.24, 1.0, 0.12);
                roundRect(cr, -0.4, -0.2, 0.16, 0.38, 0.08);
                roundRect(cr, -0.4, 0.06, 0.34, 0.14, 0.07);
                roundRect(cr, 0.26, -0.35, 0.14, 0.3, 0.07);
                roundRect(cr, 0.05, -0.1, 0.35, 0.13, 0.06);
            });
            break;
        case Kind::Snowman:
            p.part([](cairo_t* cr) { ellipse(cr, 0, 0.25, 0.32, 0.25); }, kWhite);
            p.part([](cairo_t* cr) { ellipse(cr, 0, -0.1, 0.22, 0.18); }, kWhite);
            p.part([](cairo_t* cr) { cairo_rectangle(cr, -0.24, 0.02, 0.48, 0.07); }, accent);
            p.body([](cairo_t* cr) {
                cairo_rectangle(cr, -0.15, -0.5, 0.3, 0.2);
                cairo_rectangle(cr, -0.24, -0.32, 0.48, 0.05);
            });
            p.flat(
                [](cairo_t* cr) {
                    polygon(cr, {{0.02, -0.12}, {0.26, -0.08}, {0.02, -0.05}});
                },
                kOrange);
            p.flat(
                [](cairo_t* cr) {
                    ellipse(cr, -0.07, -0.16, 0.025, 0.025);
                    ellipse(cr, 0.08, -0.17, 0.025, 0.025);
                },
                kDark);
            break;
        case Kind::Umbrella:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, -0.2);
                    cairo_line_to(cr, 0, 0.45);
                    cairo_arc_negative(cr, 0.08, 0.45, 0.08, kPi, 0);
                },
                kDark, 2.0);
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, -0.5, -0.1);
                cairo_curve_to(cr, -0.45, -0.6, 0.45, -0.6, 0.5, -0.1);
                for (int i = 3; i >= 0; --i) {
                    const double x = -0.5 + i * 0.25;
                    cairo_curve_to(cr, x + 0.2, -0.18, x + 0.05, -0.18, x, -0.1);
                }
                cairo_close_path(cr);
            });
            break;
        case Kind::Bucket:
            p.line([](cairo_t* cr) { cairo_arc(cr, 0, -0.2, 0.36, kPi, 2 * kPi); }, kDark, 1.5);
            p.body([](cairo_t* cr) {
                polygon(cr, {{-0.4, -0.2}, {0.4, -0.2}, {0.3, 0.45}, {-0.3, 0.45}});
            });
            break;
        case Kind::Lamp:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.1, 0.5);
                    cairo_line_to(cr, -0.1, -0.35);
                    cairo_curve_to(cr, -0.1, -0.5, 0.2, -0.5, 0.22, -0.38);
                },
                fill, 3.0);
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{0.1, -0.38}, {0.34, -0.38}, {0.3, -0.28}, {0.14, -0.28}});
                },
                fill);
            p.flat([](cairo_t* cr) { ellipse(cr, 0.22, -0.25, 0.06, 0.04); }, accent);
            break;
        case Kind::Lollipop:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, 0.1);
                    cairo_line_to(cr, 0, 0.5);
                },
                kWhite, std::max(2.0, t.w * 0.06));
            p.body([](cairo_t* cr) { ellipse(cr, 0, -0.15, 0.34, 0.34); });
            p.line(
                [](cairo_t* cr) {
                    for (double a = 0; a < 5 * kPi; a += 0.2) {
                        const double r = 0.03 + 0.3 * a / (5 * kPi);
                        cairo_line_to(cr, r * std::cos(a), -0.15 + r * std::sin(a));
                    }
                },
                accent, std::max(1.5, t.w * 0.04));
            break;
        case Kind::Cupcake:
            p.body([](cairo_t* cr) {
                polygon(cr, {{-0.35, 0.0}, {0.35, 0.0}, {0.25, 0.45}, {-0.25, 0.45}});
            });
            p.part(
                [](cairo_t* cr) {
                    ellipse(cr, 0, -0.05, 0.42, 0.14);
                    ellipse(cr, 0, -0.2, 0.3, 0.14);
                    ellipse(cr, 0, -0.32, 0.16, 0.1);
                },
                accent);
            p.part([](cairo_t* cr) { ellipse(cr, 0.06, -0.42, 0.08, 0.08); }, Rgb{0.85, 0.1, 0.2});
            break;
        case Kind::Candy:
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.25, 0}, {-0.5, -0.25}, {-0.5, 0.25}});
                    polygon(cr, {{0.25, 0}, {0.5, -0.25}, {0.5, 0.25}});
                },
                accent);
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.3, 0.24); });
            break;
        case Kind::Tent:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, -0.32);
                    cairo_line_to(cr, 0, -0.5);
                },
                kDark, 1.5);
            p.part([](cairo_t* cr) { polygon(cr, {{0, -0.5}, {0.2, -0.44}, {0, -0.38}}); }, accent);
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, 0, -0.35);
                cairo_curve_to(cr, 0.2, -0.05, 0.3, 0.1, 0.48, 0.2);
                cairo_line_to(cr, 0.48, 0.5);
                cairo_line_to(cr, -0.48, 0.5);
                cairo_line_to(cr, -0.48, 0.2);
                cairo_curve_to(cr, -0.3, 0.1, -0.2, -0.05, 0, -0.35);
                cairo_close_path(cr);
            });
            p.part([](cairo_t* cr) { polygon(cr, {{0, 0.15}, {0.14, 0.5}, {-0.14, 0.5}}); }, kDark);
            break;
        case Kind::Lantern:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, -0.5);
                    cairo_line_to(cr, 0, -0.35);
                },
                kDark, 1.2);
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0.0, 0.32, 0.34); });
            p.part(
                [](cairo_t* cr) {
                    cairo_rectangle(cr, -0.16, -0.4, 0.32, 0.08);
                    cairo_rectangle(cr, -0.16, 0.32, 0.32, 0.08);
                },
                kYellow);
            break;
        case Kind::Plate:
            p.part([](cairo_t* cr) { ellipse(cr, 0, 0, 0.5, 0.5); }, Rgb{0.97, 0.97, 0.95});
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.34, 0.34); });
            break;
        case Kind::Cup:
            p.line([](cairo_t* cr) { cairo_arc(cr, 0.32, 0.05, 0.16, -kPi / 2, kPi / 2); }, fill,
                   std::max(2.5, t.w * 0.09));
            p.body([](cairo_t* cr) { roundRect(cr, -0.4, -0.3, 0.7, 0.72, 0.1); });
            p.flat([](cairo_t* cr) { ellipse(cr, -0.05, -0.3, 0.33, 0.06); },
                   Rgb{0.45, 0.28, 0.15});
            break;
        case Kind::Apple:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, -0.28);
                    cairo_line_to(cr, 0.04, -0.48);
                },
                kBrown, 2.0);
            p.part([](cairo_t* cr) { ellipse(cr, 0.18, -0.4, 0.14, 0.06); }, kGreen);
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, 0, -0.25);
                cairo_curve_to(cr, 0.5, -0.5, 0.6, 0.3, 0.1, 0.45);
                cairo_curve_to(cr, 0.0, 0.42, 0.0, 0.42, -0.1, 0.45);
                cairo_curve_to(cr, -0.6, 0.3, -0.5, -0.5, 0, -0.25);
                cairo_close_path(cr);
            });
            break;
        case Kind::Crate:
            p.body([](cairo_t* cr) { cairo_rectangle(cr, -0.45, -0.45, 0.9, 0.9); });
            p.line(
                [](cairo_t* cr) {
                    cairo_rectangle(cr, -0.36, -0.36, 0.72, 0.72);
                    cairo_move_to(cr, -0.36, -0.36);
                    cairo_line_to(cr, 0.36, 0.36);
                },
                shade(fill, 0.6), 1.5);
            break;
        case Kind::Lighthouse:
            p.body([](cairo_t* cr) {
                polygon(cr, {{-0.22, 0.5}, {0.22, 0.5}, {0.14, -0.2}, {-0.14, -0.2}});
            });
            p.part([](cairo_t* cr) { cairo_rectangle(cr, -0.12, -0.38, 0.24, 0.18); }, kYellow);
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.18, -0.38}, {0.18, -0.38}, {0, -0.5}});
                },
                accent);
            p.part([](cairo_t* cr) { roundRect(cr, -0.05, 0.3, 0.1, 0.2, 0.04); }, kDark);
            break;
        case Kind::Sheep:
            p.part(
                [](cairo_t* cr) {
                    cairo_rectangle(cr, -0.28, 0.15, 0.08, 0.35);
                    cairo_rectangle(cr, 0.18, 0.15, 0.08, 0.35);
                },
                kDark);
            p.body([](cairo_t* cr) {
                for (int i = 0; i < 5; ++i)
                    ellipse(cr, -0.28 + i * 0.13, -0.02 + (i % 2) * 0.08, 0.18, 0.2);
                ellipse(cr, -0.05, 0.08, 0.36, 0.18);
            });
            p.part([](cairo_t* cr) { ellipse(cr, 0.38, -0.12, 0.13, 0.15); }, kDark);
            break;
        case Kind::HayBale:
            p.body([](cairo_t* cr) { roundRect(cr, -0.5, -0.35, 1.0, 0.8, 0.18); });
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.2, -0.35);
                    cairo_line_to(cr, -0.2, 0.45);
                    cairo_move_to(cr, 0.2, -0.35);
                    cairo_line_to(cr, 0.2, 0.45);
                },
                shade(fill, 0.6), 1.5);
            break;
        case Kind::Duck:
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, -0.5, -0.05);
                cairo_curve_to(cr, -0.3, 0.1, 0.1, 0.1, 0.3, 0.0);
                cairo_curve_to(cr, 0.4, 0.4, -0.3, 0.5, -0.45, 0.2);
                cairo_close_path(cr);
            });
            p.part([](cairo_t* cr) { ellipse(cr, 0.22, -0.22, 0.17, 0.17); }, fill);
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{0.36, -0.24}, {0.52, -0.18}, {0.36, -0.14}});
                },
                kOrange);
            eye(p, 0.26, -0.27, 0.045);
            break;
        case Kind::Gift:
            p.body([](cairo_t* cr) { cairo_rectangle(cr, -0.42, -0.2, 0.84, 0.65); });
            p.part(
                [](cairo_t* cr) {
                    cairo_rectangle(cr, -0.08, -0.2, 0.16, 0.65);
                    cairo_rectangle(cr, -0.42, 0.05, 0.84, 0.12);
                },
                accent);
            p.part(
                [](cairo_t* cr) {
                    ellipse(cr, -0.14, -0.3, 0.14, 0.1);
                    ellipse(cr, 0.14, -0.3, 0.14, 0.1);
                },
                accent);
            break;
    }
}

}  // namespace

bool isAsymmetric(Kind kind) {
    switch (kind) {
        case Kind::Moon:
        case Kind::Bird:
        case Kind::Tulip:
        case Kind::Palm:
        case Kind::Rock:
        case Kind::House:
        case Kind::Car:
        case Kind::Boat:
        case Kind::Fish:
        case Kind::Cactus:
        case Kind::Snowman:
        case Kind::Umbrella:
        case Kind::Lamp:
        case Kind::Cup:
        case Kind::Apple:
        case Kind::Sheep:
        case Kind::Duck:
        case Kind::Tent:
        case Kind::Seaweed:
        case Kind::Coral:
            return true;
        default:
            return false;
    }
}

bool takesPattern(Kind kind) {
    // Patterns suit made and sweet things; a checked tree or a striped sheep just looks broken.
    switch (kind) {
        case Kind::Cloud:
        case Kind::Sun:
        case Kind::Moon:
        case Kind::Coral:
        case Kind::Lamp:
        case Kind::Flower:
        case Kind::Tulip:
        case Kind::Tree:
        case Kind::Pine:
        case Kind::Palm:
        case Kind::Bush:
        case Kind::Rock:
        case Kind::Cactus:
        case Kind::Shell:
        case Kind::Seaweed:
        case Kind::Snowman:
        case Kind::Building:
        case Kind::House:
        case Kind::Crate:
        case Kind::HayBale:
        case Kind::Sheep:
        case Kind::Duck:
        case Kind::Lighthouse:
            return false;
        default:
            return true;
    }
}

int variantCount(Kind kind) {
    switch (kind) {
        case Kind::Sun:
        case Kind::Star:
        case Kind::Flower:
            return 3;
        case Kind::Tree:
        case Kind::Pine:
        case Kind::Building:
        case Kind::Coral:
            return 2;
        default:
            return 1;
    }
}

void drawThing(cairo_t* cr, const Thing& thing) {
    Painter painter(cr, thing);
    drawKind(painter);
}

Image renderScene(const Scene& scene) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPhotoSize, kPhotoSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    drawBackdrop(cr, scene);
    for (const Thing& thing : scene.things) drawThing(cr, thing);
    cairo_destroy(cr);
    Image out = fromSurface(surface);
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace corvana::pack
