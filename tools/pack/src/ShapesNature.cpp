// Natural things: sky, plants and animals.
#include "Painter.h"

namespace corvana::pack {

// Draws one natural thing and returns true, or returns false with nothing drawn so that drawThing
// can try drawMade. Each case layers its pieces from back to front, and the joints rely on a later
// piece overlapping an earlier one by a little.
bool drawNature(Painter& p) {
    const Thing& t = p.thing();
    const Rgb& fill = t.fill;
    const Rgb& accent = t.accent;
    const int v = t.variant;
    switch (t.kind) {
        case Kind::Cloud:
            // The puffs and the rounded base go into one path and are filled together, so no seams
            // show between them. There is no body call, in line with takesPattern.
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
            // Variants 0, 1 and 2 give 8, 10 and 12 rays.
            const int rays = 8 + 2 * v;
            p.part(
                [&](cairo_t* cr) {
                    for (int i = 0; i < rays; ++i) {
                        const double a = i * 2 * kPi / rays;
                        // Each ray is a triangle with its tip at radius 0.5 and two base corners
                        // at radius 0.3, 0.18 radians to either side. The disc of radius 0.32
                        // drawn next covers those corners. Even 12 rays, about 0.52 radians apart,
                        // stay separate, since each spans 0.36.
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
                // Even-odd leaves the area that lies in both discs empty, and that bite makes the
                // crescent. The rule is part of cairo's state and not of the path, so it has to be
                // set before the fill takes place.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                ellipse(cr, 0, 0, 0.5, 0.5);
                ellipse(cr, 0.22, -0.12, 0.4, 0.4);
            });
            break;
        case Kind::Star:
            // Variants 0 to 2 give 5, 6 or 7 points.
            p.body([&](cairo_t* cr) { starPath(cr, 5 + v, 0.52, 0.24); });
            break;
        case Kind::Heart:
            p.body([](cairo_t* cr) {
                // Two mirrored curves run from the tip at 0.45 to the notch at -0.2 and back, so a
                // change to one needs the same change in the other.
                cairo_move_to(cr, 0, 0.45);
                cairo_curve_to(cr, -0.6, 0.05, -0.45, -0.55, 0, -0.2);
                cairo_curve_to(cr, 0.45, -0.55, 0.6, 0.05, 0, 0.45);
                cairo_close_path(cr);
            });
            break;
        case Kind::Bird:
            p.part(
                [](cairo_t* cr) {
                    // The beak's base at x = 0.3 lies under the body, which reaches 0.36, so the
                    // beak seems to grow out of it.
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
                    // The tail is drawn over the body in the same fill, and its point at -0.3 is
                    // inside the body's edge at -0.36, so the two look like one piece.
                    polygon(cr, {{-0.3, 0.0}, {-0.5, -0.2}, {-0.48, 0.2}});
                },
                fill);
            // The eye comes last so that neither body nor wing can cover it.
            eye(p, 0.2, -0.05, 0.07);
            break;
        case Kind::Butterfly:
            p.body([](cairo_t* cr) {
                // The upper wings just meet at x = 0, but the lower ones leave a gap 0.04 wide.
                // The dark trunk drawn next covers that gap.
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
        case Kind::Flower: {
            p.line(
                [](cairo_t* cr) {
                    // The stem starts at 0, behind the bloom, so its upper end is hidden by the
                    // petals drawn later.
                    cairo_move_to(cr, 0, 0);
                    cairo_curve_to(cr, 0.05, 0.2, -0.05, 0.35, 0, 0.5);
                },
                kGreen, 2.0);
            p.part([](cairo_t* cr) { ellipse(cr, 0.12, 0.3, 0.12, 0.05); }, kGreen);
            const int petals = 5 + v;
            p.body([&](cairo_t* cr) {
                for (int i = 0; i < petals; ++i) {
                    // The petals' centres lie evenly on a circle of radius 0.17 around (0, -0.18).
                    // With 5 petals neighbours are about 0.2 apart, less than their width of 0.26,
                    // so they overlap into a ring. The heart of radius 0.1 then fills the hole in
                    // the middle.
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
                    // The stem goes up to -0.05, a little into the cup that ends at 0, so they
                    // join without a gap.
                    cairo_move_to(cr, 0, -0.05);
                    cairo_line_to(cr, 0, 0.5);
                },
                kGreen, 2.0);
            p.part(
                [](cairo_t* cr) {
                    // A leaf on one side alone makes the tulip asymmetric.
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
                    // The trunk goes up to 0 while the crown comes down to about 0.16, so the
                    // crown hides the trunk's flat top.
                    polygon(cr, {{-0.07, 0.5}, {0.07, 0.5}, {0.05, 0}, {-0.05, 0}});
                },
                kBrown);
            p.body([](cairo_t* cr) {
                ellipse(cr, -0.18, -0.08, 0.26, 0.24);
                ellipse(cr, 0.16, -0.12, 0.28, 0.26);
                ellipse(cr, 0, -0.28, 0.28, 0.22);
            });
            // Variant 1 adds three fruits, and they are the one use of the accent here. On a tree
            // of variant 0 a new accent changes nothing in this drawing.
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
                    // The tiers step down while their half width grows from 0.22. With three tiers
                    // the tops are at -0.5, -0.23 and 0.03 and the half widths 0.22, 0.31 and
                    // 0.41. Each tier is 0.42 high, more than the step, so they overlap. The
                    // leading factors are doubles, so dividing by tiers doesn't truncate.
                    const double top = -0.5 + i * 0.8 / tiers, w = 0.22 + 0.28 * i / tiers;
                    polygon(cr, {{0, top}, {w, top + 0.42}, {-w, top + 0.42}});
                }
            });
            break;
        case Kind::Palm:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.05, 0.5);
                    // The trunk ends at (0.1, -0.3), the point from which every frond starts; move
                    // both together.
                    cairo_curve_to(cr, -0.05, 0.1, 0.0, -0.15, 0.1, -0.3);
                },
                kBrown, 4.0);
            p.body([](cairo_t* cr) {
                for (int i = 0; i < 5; ++i) {
                    // The five angles go from about -2.94 to -0.06 radians. With y downwards
                    // negative angles point up, so the fronds fan over the top from left to right.
                    const double a = -kPi + 0.2 + i * 0.72;
                    const double ex = 0.1 + 0.42 * std::cos(a), ey = -0.3 + 0.3 * std::sin(a);
                    cairo_move_to(cr, 0.1, -0.3);
                    // The upper edge runs to a tip 0.08 below the point the angle gives, which
                    // makes the frond droop. The lower edge returns to (0.1, -0.26), just under
                    // the start, and closing the path joins the two.
                    cairo_curve_to(cr, 0.1 + 0.3 * std::cos(a - 0.3),
                                   -0.32 + 0.3 * std::sin(a - 0.5), ex, ey - 0.05, ex, ey + 0.08);
                    cairo_curve_to(cr, ex - 0.05, ey, 0.1 + 0.2 * std::cos(a + 0.3), -0.25, 0.1,
                                   -0.26);
                    cairo_close_path(cr);
                }
            });
            p.part(
                [](cairo_t* cr) {
                    // The coconuts come last and cover the spot where the fronds meet.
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
                // The rectangle gives the bush a flat foot at 0.45 and fills the dips between the
                // ellipses, which end a little higher.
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
                    // This highlight is derived from the fill, so it follows when the rock is
                    // recoloured.
                    polygon(cr, {{-0.25, -0.02}, {-0.1, -0.25}, {0.0, -0.1}});
                },
                tint(fill, 0.3));
            break;
        case Kind::Mushroom:
            // The stem's colour is fixed. Its top at -0.05 is hidden by the cap, whose lower edge
            // is at 0.
            p.part([](cairo_t* cr) { roundRect(cr, -0.12, -0.05, 0.24, 0.55, 0.08); },
                   Rgb{0.96, 0.92, 0.82});
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, -0.5, 0.0);
                cairo_curve_to(cr, -0.5, -0.6, 0.5, -0.6, 0.5, 0.0);
                cairo_close_path(cr);
            });
            break;
        case Kind::Fish:
            p.part(
                [](cairo_t* cr) {
                    // The tail's point at -0.3 is inside the body's left edge at -0.37, so the
                    // body covers the joint.
                    polygon(cr, {{-0.3, 0}, {-0.5, -0.3}, {-0.5, 0.3}});
                },
                accent);
            p.body([](cairo_t* cr) { ellipse(cr, 0.05, 0, 0.42, 0.3); });
            p.part(
                [](cairo_t* cr) {
                    // The fin is drawn over the body, and its base at -0.25 lies within the body's
                    // outline, so no gap shows.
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
                    // Five ribs fan out from one point near the foot. Their upper ends sink by
                    // 0.06 for each step from the middle, from -0.38 to -0.32 and -0.26, to follow
                    // the curved rim.
                    for (int i = -2; i <= 2; ++i) {
                        cairo_move_to(cr, 0, 0.4);
                        cairo_line_to(cr, i * 0.16, -0.38 + std::abs(i) * 0.06);
                    }
                },
                shade(fill, 0.6), 1.0);
            break;
        case Kind::Coral:
            // The coral is strokes alone, without a body. The width is a tenth of the thing's
            // width but at least 3: 50 gives 5, and below 30 the minimum applies, so that thin
            // branches remain visible.
            p.line(
                [&](cairo_t* cr) {
                    cairo_move_to(cr, 0, 0.5);
                    cairo_line_to(cr, 0, -0.1);
                    cairo_line_to(cr, -0.15, -0.45);
                    // Each side branch begins on the stem at x = 0, between its ends at 0.5 and
                    // -0.1, so it is always attached.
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
                // Both edges bend the same way and are not mirror images, which gives the weed its
                // sway; closing the path draws the foot from 0.15 to -0.15.
                cairo_curve_to(cr, -0.45, 0.15, 0.15, -0.1, -0.15, -0.5);
                cairo_curve_to(cr, 0.25, -0.15, -0.2, 0.15, 0.15, 0.5);
                cairo_close_path(cr);
            });
            break;
        case Kind::Planet:
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.32, 0.32); });
            // The ring comes after the disc, so the whole of it passes in front of the planet.
            p.line([](cairo_t* cr) { ellipse(cr, 0, 0.02, 0.5, 0.12); }, accent, 2.5);
            break;
        case Kind::Cactus:
            p.body([](cairo_t* cr) {
                // Each arm is an upright and a bar. The bars reach to -0.06 and 0.05, inside the
                // trunk's half width of 0.12, and overlap their uprights, so everything merges
                // into one outline. The arms sit at different heights, which makes the cactus
                // asymmetric.
                roundRect(cr, -0.12, -0.5, 0.24, 1.0, 0.12);
                roundRect(cr, -0.4, -0.2, 0.16, 0.38, 0.08);
                roundRect(cr, -0.4, 0.06, 0.34, 0.14, 0.07);
                roundRect(cr, 0.26, -0.35, 0.14, 0.3, 0.07);
                roundRect(cr, 0.05, -0.1, 0.35, 0.13, 0.06);
            });
            break;
        case Kind::Apple:
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, -0.28);
                    cairo_line_to(cr, 0.04, -0.48);
                },
                kBrown, 2.0);
            // The leaf hangs to the right of the stem and makes the apple asymmetric.
            p.part([](cairo_t* cr) { ellipse(cr, 0.18, -0.4, 0.14, 0.06); }, kGreen);
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, 0, -0.25);
                cairo_curve_to(cr, 0.5, -0.5, 0.6, 0.3, 0.1, 0.45);
                // Both control points are the same, (0, 0.42), just above the ends at 0.45, and
                // this makes the shallow dent underneath.
                cairo_curve_to(cr, 0.0, 0.42, 0.0, 0.42, -0.1, 0.45);
                cairo_curve_to(cr, -0.6, 0.3, -0.5, -0.5, 0, -0.25);
                cairo_close_path(cr);
            });
            break;
        case Kind::Sheep:
            p.part(
                [](cairo_t* cr) {
                    // The legs start at 0.15, behind the wool that reaches down to 0.26, so their
                    // tops are hidden.
                    cairo_rectangle(cr, -0.28, 0.15, 0.08, 0.35);
                    cairo_rectangle(cr, 0.18, 0.15, 0.08, 0.35);
                },
                kDark);
            p.body([](cairo_t* cr) {
                // Five tufts from x = -0.28 to 0.24, every second one 0.08 lower, give the wool a
                // bumpy top. The step of 0.13 is less than their radius of 0.18, so they run
                // together, and the wide ellipse after the loop fills the belly.
                for (int i = 0; i < 5; ++i)
                    ellipse(cr, -0.28 + i * 0.13, -0.02 + (i % 2) * 0.08, 0.18, 0.2);
                ellipse(cr, -0.05, 0.08, 0.36, 0.18);
            });
            p.part([](cairo_t* cr) { ellipse(cr, 0.38, -0.12, 0.13, 0.15); }, kDark);
            break;
        case Kind::Duck:
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, -0.5, -0.05);
                cairo_curve_to(cr, -0.3, 0.1, 0.1, 0.1, 0.3, 0.0);
                cairo_curve_to(cr, 0.4, 0.4, -0.3, 0.5, -0.45, 0.2);
                cairo_close_path(cr);
            });
            // The head is a separate piece in the same fill, drawn over the body so that it looks
            // joined to it.
            p.part([](cairo_t* cr) { ellipse(cr, 0.22, -0.22, 0.17, 0.17); }, fill);
            p.part(
                [](cairo_t* cr) {
                    // The beak's base at 0.36 is just inside the head's edge at 0.39, so it must
                    // be drawn after the head to show whole.
                    polygon(cr, {{0.36, -0.24}, {0.52, -0.18}, {0.36, -0.14}});
                },
                kOrange);
            eye(p, 0.26, -0.27, 0.045);
            break;
        // Made things arrive here as a matter of course, so false is no error; drawThing goes on
        // to drawMade.
        default:
            return false;
    }
    return true;
}

}  // namespace corvana::pack
