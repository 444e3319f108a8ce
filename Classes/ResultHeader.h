// The top and bottom edge every result screen shares: its title in the bottom-left corner and
// the scrolling slogan line along the top.
#pragma once

#include <string>

namespace engine {
class Node;
}

class ResultHeader {
  public:
    /// `title` in white Arial 40, anchor (0, 0) at (0, 0), z-order 1000; then the slogan.
    static void addToLayer(engine::Node* layer, const std::string& title);
};
