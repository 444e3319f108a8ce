// The themed background every screen puts behind its content: a full-screen layer of the
// theme colour (read once, when made) and the by-line in the bottom-right corner. On stage its
// colour also fills the bars beside the 800 × 480 design, so the screen shows no black edges.
#pragma once

#include "engine/nodes/layer.h"

class BGLayer : public engine::Layer {
  public:
    static BGLayer* create();
    static BGLayer* layerByDefault();
    bool init() override;
    void onEnter() override;
    const char* className() const override { return "BGLayer"; }

  private:
    engine::Color3B m_color;
};
