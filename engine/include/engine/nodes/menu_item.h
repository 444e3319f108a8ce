// The base of every button: a callback, an enabled flag and the selected state a menu drives.
#pragma once

#include <functional>
#include <string>

#include "engine/nodes/node.h"

namespace engine {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem*)>;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    /// The item's box in world space, its picture.
    Rect rect() const { return worldBoundingBox(); }
    /// What a touch must hit, in world space: the box, grown about its centre to at least the
    /// minimum touch size (engine/input/touch.h), so a small picture still answers a fingertip.
    Rect touchRect() const;

    void appendDumpFields(std::string& json) const override;
    const char* className() const override { return "MenuItem"; }

  protected:
    bool init(Callback callback);
    using Node::init;

  private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

}  // namespace engine
