// Placeholder until the challenge result lands.
// A layer in its own scene that shows its class name, so navigation can be followed.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Scene;
}

class ChallengeModeResultScene : public engine::Layer {
  public:
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "ChallengeModeResultScene"; }
};
