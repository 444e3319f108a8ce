// The play screen's frame: the theme colour over the whole screen except the right photo's
// window (410..780 × 50..420), so whatever lies under it (the mask, the snow) shows only
// inside that photo; plus the by-line in the bottom-right corner.
#pragma once

#include "engine/nodes/layer.h"

class GameSceneBG : public engine::Layer {
  public:
    static GameSceneBG* create();
    bool init() override;
    const char* className() const override { return "GameSceneBG"; }
};
