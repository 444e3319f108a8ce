// Cycles through its items: activation first shows the next item, then calls back. The
// toggle's tint and opacity pass on to the item it shows.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/nodes/menu_item.h"

namespace engine {

class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* create(Callback callback, std::initializer_list<MenuItem*> items);
    static MenuItemToggle* create(Callback callback, const std::vector<MenuItem*>& items);
    bool init(Callback callback, const std::vector<MenuItem*>& items);
    using MenuItem::init;

    int selectedIndex() const { return m_index; }
    void setSelectedIndex(int index);
    MenuItem* selectedItem() const;
    const std::vector<MenuItem*>& subItems() const { return m_items; }
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(Color3B color) override;
    void setOpacity(std::uint8_t opacity) override;
    const char* className() const override { return "MenuItemToggle"; }

  private:
    std::vector<MenuItem*> m_items;  // held through m_itemRefs
    std::vector<RefPtr<MenuItem>> m_itemRefs;
    int m_index = -1;
};

}  // namespace engine
