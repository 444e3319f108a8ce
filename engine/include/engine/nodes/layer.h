// A full-screen node that can take targeted touches and the device back key.
// Its size is the design size; its position is its bottom-left corner.
#pragma once

#include "engine/input/touch.h"
#include "engine/nodes/node.h"

namespace engine {

class Layer : public Node, public TouchDelegate {
  public:
    static Layer* create();
    bool init() override;

    /// While enabled and on stage the layer is a touch receiver (see registerWithTouchDispatcher).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    /// Registers this layer with the touch dispatcher; the default is priority 0, not swallowing.
    /// Subclasses override it to choose their priority and swallow flag.
    virtual void registerWithTouchDispatcher();

    /// While enabled and part of the running scene, onBackKey receives the device back key.
    void setBackKeyEnabled(bool enabled) { m_backKeyEnabled = enabled; }
    bool isBackKeyEnabled() const { return m_backKeyEnabled; }
    virtual void onBackKey() {}

    void onEnter() override;
    void onExit() override;
    const char* className() const override { return "Layer"; }

  private:
    bool m_touchEnabled = false;
    bool m_backKeyEnabled = false;
};

}  // namespace engine
