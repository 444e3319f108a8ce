// The mode selection's row of ten theme-colour swatches along the bottom edge, the last two
// in random colours drawn anew each time; a swatch rebuilds the mode selection.
#pragma once

#include "engine/nodes/layer.h"

class ColorLayer2 : public engine::Layer {
  public:
    static ColorLayer2* create();
    bool init() override;
    const char* className() const override { return "ColorLayer2"; }
};
