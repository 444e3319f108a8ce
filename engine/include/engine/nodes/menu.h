// Buttons. A `Menu` is a layer that owns menu items and takes touches at priority −128,
// swallowing: a touch that begins on an enabled, visible item selects it, the selection
// follows the finger, and lifting on the selected item activates it.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/nodes/layer.h"

namespace engine {

class Label;
class MenuItem;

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
    MenuItem* itemAt(Vec2 worldPoint) const;

    bool m_enabled = true;
    MenuItem* m_selected = nullptr;
    int m_trackedTouch = -1;
};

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
    /// The item's box in world space: what a touch must hit.
    Rect rect() const { return worldBoundingBox(); }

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

/// A picture button: normal, selected and disabled images (the last two optional). The item's
/// tint and opacity apply to the images it shows.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);
    using MenuItem::init;

    Node* normalImage() const { return m_normal; }
    Node* selectedImage() const { return m_selectedImage; }
    Node* disabledImage() const { return m_disabled; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(Color3B color) override;
    void setOpacity(std::uint8_t opacity) override;
    const char* className() const override { return "MenuItemSprite"; }

private:
    void updateImagesVisibility();

    Node* m_normal = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

/// A text button: the label grows a little while selected and turns grey while disabled.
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
    Label* m_label = nullptr;
    Color3B m_colorBeforeDisable;
};

/// Cycles through its items: activation first shows the next item, then calls back.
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
    const char* className() const override { return "MenuItemToggle"; }

private:
    std::vector<MenuItem*> m_items;  // retained through m_itemRefs
    std::vector<RefPtr<MenuItem>> m_itemRefs;
    int m_index = -1;
};

}  // namespace engine
