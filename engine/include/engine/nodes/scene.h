// The root of a screen's tree. Its size is the design size; its position is its corner.
#pragma once

#include "engine/nodes/node.h"

namespace engine {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
    const char* className() const override { return "Scene"; }
};

}  // namespace engine
