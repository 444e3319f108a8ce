// A solid rectangle in one colour; its position is its bottom-left corner.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {

class LayerColor : public Layer {
  public:
    /// Covers the design size.
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    bool init(Color4B color, float width, float height);
    using Layer::init;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* className() const override { return "LayerColor"; }
};

}  // namespace engine
