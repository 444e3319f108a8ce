// A text button: the label grows a little while selected and turns grey while disabled. The
// item's colour is the label's.
#pragma once

#include "engine/nodes/menu_item.h"

namespace engine {

class Label;

class MenuItemLabel : public MenuItem {
  public:
    static MenuItemLabel* create(Label* label, Callback callback = nullptr);
    bool init(Label* label, Callback callback);
    using MenuItem::init;

    Label* label() const { return m_label; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(Color3B color) override;
    void setOpacity(std::uint8_t opacity) override;
    const char* className() const override { return "MenuItemLabel"; }

  private:
    Label* m_label = nullptr;  // a child of the item, which holds it
    Color3B m_colorBeforeDisable;
};

}  // namespace engine
