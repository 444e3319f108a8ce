/*
 * Builds quads out of triangles and keeps the unowned pointer to the current renderer. A box is
 * transformed to four corners, bottom left first and anticlockwise, which drawQuad pairs with uv
 * and hands to drawTriangles.
 */
#include "engine/render/renderer.h"

#include "render/textured_box.h"

namespace engine {

namespace {
Renderer* gCurrentRenderer = nullptr;
}  // namespace

void Renderer::drawQuad(const Texture* texture, const Vec2 corners[4], const Rect& uv,
                        Color4B color) {
    // uv grows downwards (the picture's top row is v = 0) while design y grows upwards.
    const Vertex bl{corners[0], Vec2(uv.minX(), uv.maxY())};
    const Vertex br{corners[1], Vec2(uv.maxX(), uv.maxY())};
    const Vertex tr{corners[2], Vec2(uv.maxX(), uv.minY())};
    const Vertex tl{corners[3], Vec2(uv.minX(), uv.minY())};
    // SdlRenderer's shapeOf recognises quads by this exact vertex order, so the two must change
    // together.
    const Vertex triangles[6] = {bl, br, tr, bl, tr, tl};
    drawTriangles(texture, triangles, 6, color);
}

Renderer* currentRenderer() {
    return gCurrentRenderer;
}

void setCurrentRenderer(Renderer* renderer) {
    gCurrentRenderer = renderer;
}

}  // namespace engine

namespace engine::render {

void drawTexturedBox(Renderer& renderer, const Texture* texture, const AffineTransform& toWorld,
                     Size size, Rect uv, bool flipX, Color4B color) {
    const Vec2 corners[4] = {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(size.width, 0)),
                             toWorld.apply(Vec2(size.width, size.height)),
                             toWorld.apply(Vec2(0, size.height))};
    // Starts at the right edge with a negative width: u from 0.25 to 0.75 becomes 0.75 with width
    // -0.5.
    if (flipX) uv = Rect(uv.maxX(), uv.minY(), -uv.size.width, uv.size.height);
    renderer.drawQuad(texture, corners, uv, color);
}

}  // namespace engine::render
