// The themed background every screen puts behind its content: a full-screen layer of the
// theme colour (read once, when made) and the by-line in the bottom-right corner.
#pragma once

#include "engine/nodes/layer.h"

class BGLayer : public engine::Layer {
  public:
    static BGLayer* create();
    static BGLayer* layerByDefault();
    bool init() override;
    const char* className() const override { return "BGLayer"; }
};
