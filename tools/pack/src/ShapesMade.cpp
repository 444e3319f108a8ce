// Made things: buildings, vehicles, toys, sweets and tableware.
#include "Painter.h"

namespace corvana::pack {

// Draws one made thing by running the case for its kind, and returns false, with nothing drawn,
// for a kind it doesn't know. Shape coordinates run from about -0.5 to 0.5 around the centre, y
// downwards. The calls in a case go from back to front, so their order decides which joints are
// hidden.
bool drawMade(Painter& p) {
    const Thing& t = p.thing();
    const Rgb& fill = t.fill;
    const Rgb& accent = t.accent;
    const int v = t.variant;
    switch (t.kind) {
        case Kind::Balloon:
            p.line(
                [](cairo_t* cr) {
                    // The string starts at 0.25, inside the knot that spans 0.2 to 0.28, so the
                    // knot drawn next hides its upper end. The balloon reaches down to 0.22 and
                    // covers the knot's tip in turn.
                    cairo_move_to(cr, 0, 0.25);
                    cairo_curve_to(cr, 0.1, 0.35, -0.1, 0.42, 0.02, 0.5);
                },
                kGrey, 1.0);
            p.part([](cairo_t* cr) { polygon(cr, {{0, 0.2}, {0.06, 0.28}, {-0.06, 0.28}}); }, fill);
            p.body([](cairo_t* cr) { ellipse(cr, 0, -0.14, 0.3, 0.36); });
            p.flat([](cairo_t* cr) { ellipse(cr, -0.12, -0.28, 0.06, 0.1); }, tint(fill, 0.6));
            break;
        case Kind::House:
            p.body([](cairo_t* cr) { cairo_rectangle(cr, -0.4, -0.05, 0.8, 0.55); });
            // The chimney must come before the roof. Its foot is at -0.15, while the roof's slope
            // passes x 0.18 to 0.30 at about -0.30 to -0.19, so the roof cuts the foot off along
            // the slope without a gap.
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
            // Variants 0 and 1 give 4 and 5 rows of windows.
            const int rows = 4 + v;
            p.part(
                [&](cairo_t* cr) {
                    for (int r = 0; r < rows; ++r) {
                        for (int c = 0; c < 3; ++c) {
                            // Pitch and height both shrink with the row count, so the windows stay
                            // on the wall. With 4 rows the pitch is 0.2125 and the height 0.125,
                            // ending at about 0.34; with 5 they are 0.17 and 0.1, ending at 0.36.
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
                    // The body drawn next covers most of this glass. What stays visible is the
                    // wedge behind the body's slope from (-0.2, -0.1) to (-0.05, -0.38), which
                    // reads as the rear window.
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
            // The top left corner of this window reaches past the body's slope onto the wedge of
            // glass behind it, and both use kGlass, so they join up.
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
                    // The mast stands at -0.05, between the sails, whose straight edges are at 0.0
                    // and -0.1. Its foot ends on the deck line at 0.15, where the hull is drawn
                    // last.
                    cairo_move_to(cr, -0.05, 0.15);
                    cairo_line_to(cr, -0.05, -0.5);
                },
                kBrown, 2.0);
            p.part(
                [](cairo_t* cr) {
                    // The large sail has a fixed colour, so a change of accent shows on the small
                    // sail alone.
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
        case Kind::Ball:
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.48, 0.48); });
            p.flat([](cairo_t* cr) { ellipse(cr, -0.18, -0.2, 0.1, 0.07); }, tint(fill, 0.7));
            break;
        case Kind::Rocket:
            p.part(
                [](cairo_t* cr) {
                    // The inner edges of both fins lie under the hull, which is drawn after them.
                    polygon(cr, {{-0.15, 0.15}, {-0.35, 0.45}, {-0.12, 0.4}});
                    polygon(cr, {{0.15, 0.15}, {0.35, 0.45}, {0.12, 0.4}});
                },
                accent);
            // The flame starts at 0.4, just above the hull's end at 0.42, so no gap shows between
            // them. Its tip at 0.55 goes a little past the usual 0.5.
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
            // The dome is a whole ellipse reaching down to 0.12; the saucer, whose top is at
            // -0.06, hides its lower part.
            p.part([](cairo_t* cr) { ellipse(cr, 0, -0.1, 0.22, 0.22); }, kGlass);
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0.1, 0.5, 0.16); });
            p.flat(
                [](cairo_t* cr) {
                    // Five lights from -0.36 to 0.36, inside the saucer's half width of 0.5.
                    for (int i = -2; i <= 2; ++i) ellipse(cr, i * 0.18, 0.12, 0.035, 0.035);
                },
                kYellow);
            break;
        case Kind::Snowman:
            // Both balls are a fixed white, and the accent is used for the scarf alone.
            p.part([](cairo_t* cr) { ellipse(cr, 0, 0.25, 0.32, 0.25); }, kWhite);
            p.part([](cairo_t* cr) { ellipse(cr, 0, -0.1, 0.22, 0.18); }, kWhite);
            p.part([](cairo_t* cr) { cairo_rectangle(cr, -0.24, 0.02, 0.48, 0.07); }, accent);
            p.body([](cairo_t* cr) {
                cairo_rectangle(cr, -0.15, -0.5, 0.3, 0.2);
                cairo_rectangle(cr, -0.24, -0.32, 0.48, 0.05);
            });
            p.flat(
                [](cairo_t* cr) {
                    // The nose points right, which is one reason isAsymmetric lists this kind.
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
                    // The arc starts at (0, 0.45), exactly where the shaft ends, so no joining
                    // line appears. Going from pi down to 0 it passes pi / 2, which is downwards
                    // here, and so makes a hook below the shaft; cairo_arc would take it over the
                    // top.
                    cairo_arc_negative(cr, 0.08, 0.45, 0.08, kPi, 0);
                },
                kDark, 2.0);
            p.body([](cairo_t* cr) {
                cairo_move_to(cr, -0.5, -0.1);
                cairo_curve_to(cr, -0.45, -0.6, 0.45, -0.6, 0.5, -0.1);
                // The scallops run from right to left because the canopy's curve has just ended at
                // x = 0.5. Each starts where the last one ended: i = 3 goes from 0.5 to 0.25, and
                // i = 0 ends at -0.5, the canopy's starting point.
                for (int i = 3; i >= 0; --i) {
                    const double x = -0.5 + i * 0.25;
                    cairo_curve_to(cr, x + 0.2, -0.18, x + 0.05, -0.18, x, -0.1);
                }
                cairo_close_path(cr);
            });
            break;
        case Kind::Bucket:
            // From pi to 2 * pi the arc passes over the top, so this is the raised handle. Its
            // ends at x ±0.36 sit just inside the rim's ±0.4.
            p.line([](cairo_t* cr) { cairo_arc(cr, 0, -0.2, 0.36, kPi, 2 * kPi); }, kDark, 1.5);
            p.body([](cairo_t* cr) {
                polygon(cr, {{-0.4, -0.2}, {0.4, -0.2}, {0.3, 0.45}, {-0.3, 0.45}});
            });
            break;
        case Kind::Lamp:
            // This kind has no body call, just a stroked post and small pieces, which fits
            // takesPattern refusing it.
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
            // The stick's width follows the thing's width but not below 2: a width of 50 gives 3,
            // and anything under about 33 gets the minimum. Its top at 0.1 lies behind the sweet,
            // which reaches down to 0.19.
            p.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, 0, 0.1);
                    cairo_line_to(cr, 0, 0.5);
                },
                kWhite, std::max(2.0, t.w * 0.06));
            p.body([](cairo_t* cr) { ellipse(cr, 0, -0.15, 0.34, 0.34); });
            p.line(
                [](cairo_t* cr) {
                    // Two and a half turns whose radius grows from 0.03 to just under 0.33, inside
                    // the sweet's 0.34. The 0.2 step gives 79 points, close enough to look round.
                    // On an empty path cairo takes the first line_to as a move_to, so none is
                    // needed.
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
                    // Three overlapping ellipses narrow upwards and make the icing. The lowest is
                    // 0.42 wide to each side, so it hangs over the case's 0.35 and hides its
                    // straight top edge.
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
                    // The wrapper's inner tips at x ±0.25 are inside the sweet's half width of
                    // 0.3, so the body covers the joints.
                    polygon(cr, {{-0.25, 0}, {-0.5, -0.25}, {-0.5, 0.25}});
                    polygon(cr, {{0.25, 0}, {0.5, -0.25}, {0.5, 0.25}});
                },
                accent);
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.3, 0.24); });
            break;
        case Kind::Tent:
            p.line(
                [](cairo_t* cr) {
                    // The pole's foot at -0.32 is below the tent's peak at -0.35, so the canvas
                    // hides it.
                    cairo_move_to(cr, 0, -0.32);
                    cairo_line_to(cr, 0, -0.5);
                },
                kDark, 1.5);
            // The flag flies to one side and is what makes an otherwise even tent asymmetric.
            p.part([](cairo_t* cr) { polygon(cr, {{0, -0.5}, {0.2, -0.44}, {0, -0.38}}); }, accent);
            p.body([](cairo_t* cr) {
                // The outline goes down the right side and back up the left with the same numbers,
                // signs changed. A change to one side needs the same change on the other to keep
                // the canvas even.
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
                    // The two caps begin at ±0.32 and the lantern ends at ±0.34, so they overlap
                    // it slightly at the middle.
                    cairo_rectangle(cr, -0.16, -0.4, 0.32, 0.08);
                    cairo_rectangle(cr, -0.16, 0.32, 0.32, 0.08);
                },
                kYellow);
            break;
        case Kind::Plate:
            // The rim has a fixed colour. Because the body is just the inner disc, a recoloured
            // fill leaves the rim as it is.
            p.part([](cairo_t* cr) { ellipse(cr, 0, 0, 0.5, 0.5); }, Rgb{0.97, 0.97, 0.95});
            p.body([](cairo_t* cr) { ellipse(cr, 0, 0, 0.34, 0.34); });
            break;
        case Kind::Cup:
            // From -pi / 2 to pi / 2 the arc bulges to the right, which makes the cup asymmetric.
            // The stroke grows with the cup but stays at 2.5 or more: a width of 40 gives 3.6.
            p.line([](cairo_t* cr) { cairo_arc(cr, 0.32, 0.05, 0.16, -kPi / 2, kPi / 2); }, fill,
                   std::max(2.5, t.w * 0.09));
            p.body([](cairo_t* cr) { roundRect(cr, -0.4, -0.3, 0.7, 0.72, 0.1); });
            p.flat([](cairo_t* cr) { ellipse(cr, -0.05, -0.3, 0.33, 0.06); },
                   Rgb{0.45, 0.28, 0.15});
            break;
        case Kind::Crate:
            p.body([](cairo_t* cr) { cairo_rectangle(cr, -0.45, -0.45, 0.9, 0.9); });
            // The line colour is derived from the fill, so the boards still match after the crate
            // is recoloured.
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
            // Tower, lamp room and roof are stacked edge to edge at -0.2 and -0.38. Changing one
            // height means moving its neighbour too, or a gap opens.
            p.part([](cairo_t* cr) { cairo_rectangle(cr, -0.12, -0.38, 0.24, 0.18); }, kYellow);
            p.part(
                [](cairo_t* cr) {
                    polygon(cr, {{-0.18, -0.38}, {0.18, -0.38}, {0, -0.5}});
                },
                accent);
            p.part([](cairo_t* cr) { roundRect(cr, -0.05, 0.3, 0.1, 0.2, 0.04); }, kDark);
            break;
        case Kind::HayBale:
            p.body([](cairo_t* cr) { roundRect(cr, -0.5, -0.35, 1.0, 0.8, 0.18); });
            p.line(
                [](cairo_t* cr) {
                    // Both strings run from -0.35 to 0.45, exactly the bale's top and bottom, so a
                    // change to the bale's height must be repeated here.
                    cairo_move_to(cr, -0.2, -0.35);
                    cairo_line_to(cr, -0.2, 0.45);
                    cairo_move_to(cr, 0.2, -0.35);
                    cairo_line_to(cr, 0.2, 0.45);
                },
                shade(fill, 0.6), 1.5);
            break;
        case Kind::Gift:
            p.body([](cairo_t* cr) { cairo_rectangle(cr, -0.42, -0.2, 0.84, 0.65); });
            p.part(
                [](cairo_t* cr) {
                    // The ribbons are as long as the box is high and wide, 0.65 and 0.84, so they
                    // end on its edges.
                    cairo_rectangle(cr, -0.08, -0.2, 0.16, 0.65);
                    cairo_rectangle(cr, -0.42, 0.05, 0.84, 0.12);
                },
                accent);
            p.part(
                [](cairo_t* cr) {
                    // The loops touch each other at x = 0 and rest on the lid at -0.2.
                    ellipse(cr, -0.14, -0.3, 0.14, 0.1);
                    ellipse(cr, 0.14, -0.3, 0.14, 0.1);
                },
                accent);
            break;
        // This tells the caller that the kind isn't handled here. A new kind of made thing needs
        // its own case above, or it ends up here and stays invisible.
        default:
            return false;
    }
    return true;
}

}  // namespace corvana::pack
