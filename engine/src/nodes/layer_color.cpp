/*
 * Draws a plain rectangle over the layer's content size in the node's own colour and opacity, so
 * later changes to size, colour or opacity show in the next draw.
 */
#include "engine/nodes/layer_color.h"

#include "engine/director/director.h"
#include "engine/render/renderer.h"

namespace engine {

LayerColor* LayerColor::create(Color4B color) {
    const Size size = Director::instance().winSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    // Replaces the window size that Layer::init has just set, so it has to come after that call.
    setContentSize(Size(width, height));
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size size = contentSize();
    // Transforming the four corners one by one, rather than a box, keeps a rotated layer's true
    // outline.
    const Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(size.width, 0)),
                             nodeToWorld.apply(Vec2(size.width, size.height)),
                             nodeToWorld.apply(Vec2(0, size.height))};
    renderer.drawQuad(nullptr, corners, Rect(0, 0, 1, 1), Color4B(color(), opacity()));
}

}  // namespace engine
