// Buttons. A `Menu` is a layer that owns menu items and takes touches at priority −128,
// swallowing: a touch that begins on an enabled, visible item (its picture, or the touch area
// around a small one) selects it, the selection
// follows the finger, and lifting on the selected item activates it. Each finger keeps its
// own selection, so two players can press two items at once.
#pragma once

#include <initializer_list>
#include <map>

#include "engine/nodes/layer.h"
#include "engine/nodes/menu_item.h"

namespace engine {

class Menu : public Layer {
  public:
    /// An empty menu at (0, 0); items are positioned relative to the menu.
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    bool init() override;

    void addChild(Node* child, int z = 0, int tag = kNoTag) override;
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    /// Lays the items out in a row or column centred on the menu's origin.
    void alignItemsHorizontally(float padding = 5);
    void alignItemsVertically(float padding = 5);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    const char* className() const override { return "Menu"; }

  private:
    /// The enabled, visible item of this menu that answers the point (see itemAt's rule) and
    /// that no other finger holds, or nullptr.
    MenuItem* itemAt(Vec2 worldPoint, int fingerId);
    /// Moves a finger's selection to `item` (nullptr: none), unselecting the one it leaves.
    void select(int fingerId, MenuItem* item);

    bool m_enabled = true;
    // Held: a callback may remove an item while a finger is on it.
    std::map<int, RefPtr<MenuItem>> m_selections;  // finger id -> its item, or none
};

}  // namespace engine
