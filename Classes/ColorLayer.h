// The main menu's row of ten theme-colour swatches along the bottom edge; a swatch rebuilds
// the main menu.
#pragma once

#include "engine/nodes/layer.h"

class ColorLayer : public engine::Layer {
  public:
    static ColorLayer* create();
    bool init() override;
    const char* className() const override { return "ColorLayer"; }
};
