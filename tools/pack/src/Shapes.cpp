// What each kind of thing allows (mirroring, patterns, shape variants) and the drawing of a
// whole scene. The kinds themselves are drawn in ShapesNature.cpp and ShapesMade.cpp.
#include "Painter.h"

namespace corvana::pack {

// The default is false, so a new kind counts as symmetric until it is listed here.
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

// Variants run from 0 to the count less one and must match what the drawing code reads: a Sun's 0,
// 1 and 2 give 8, 10 and 12 rays.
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
    // A kind belongs to one of the two functions; drawNature returns false before drawing
    // anything, so drawMade starts clean. The result of drawMade is dropped, so a kind neither
    // knows leaves no mark.
    if (!drawNature(painter)) drawMade(painter);
}

Image renderScene(const Scene& scene, int pixelsPerPoint) {
    return renderScenePart(scene, pixelsPerPoint, 0, 0, kPhotoSize, kPhotoSize);
}

Image renderScenePart(const Scene& scene, int pixelsPerPoint, int x, int y, int w, int h) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * pixelsPerPoint, h * pixelsPerPoint);
    // Beneath every matrix, the identity too: outlines keep their width in photo points.
    cairo_surface_set_device_scale(surface, pixelsPerPoint, pixelsPerPoint);
    cairo_surface_set_device_offset(surface, -x * pixelsPerPoint, -y * pixelsPerPoint);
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
