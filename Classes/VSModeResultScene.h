// Placeholder until the two-player result lands.
// A layer in its own scene that shows its class name, so navigation can be followed.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Scene;
}

class VSModeResultScene : public engine::Layer {
  public:
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "VSModeResultScene"; }
};
