/*
 * A menu item that shows a label, enlarged by a fifth while pressed and grey while disabled.
 * m_colorBeforeDisable holds the colour to bring back on enabling; setEnabled saves it and
 * setColor updates it while the item is disabled.
 */
#include "engine/nodes/menu_item_label.h"

#include "engine/base/log.h"
#include "engine/nodes/label.h"

namespace engine {

namespace {
constexpr Color3B kDisabledColor{126, 126, 126};
constexpr float kSelectedScale = 1.2f;
}  // namespace

MenuItemLabel* MenuItemLabel::create(Label* label, Callback callback) {
    return createAutoreleased<MenuItemLabel>(label, std::move(callback));
}

bool MenuItemLabel::init(Label* label, Callback callback) {
    if (!MenuItem::init(std::move(callback))) return false;
    if (!label) {
        log("MenuItemLabel: no label");
        return false;
    }
    m_label = label;
    const Size size = label->contentSizeNow();
    setContentSize(size);
    // Centred, so the selection grows the text about its middle while the touch box stays put.
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(size.width / 2, size.height / 2);
    addChild(label);
    return true;
}

void MenuItemLabel::selected() {
    MenuItem::selected();
    m_label->setScale(kSelectedScale);
}

void MenuItemLabel::unselected() {
    MenuItem::unselected();
    // The pressed state sets the label's scale outright, so a scale given to the label elsewhere
    // does not outlast a press. Scale the item instead.
    m_label->setScale(1);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Without this return, disabling twice would save the grey as the colour to restore.
    if (enabled == isEnabled()) return;
    MenuItem::setEnabled(enabled);
    if (enabled) {
        m_label->setColor(m_colorBeforeDisable);
    } else {
        // Has to be read before the next line overwrites it.
        m_colorBeforeDisable = m_label->color();
        m_label->setColor(kDisabledColor);
    }
}

void MenuItemLabel::setColor(Color3B color) {
    MenuItem::setColor(color);
    // A disabled item stays grey; the colour shows once it is enabled again.
    if (isEnabled()) {
        m_label->setColor(color);
    } else {
        m_colorBeforeDisable = color;
    }
}

void MenuItemLabel::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // Opacity carries no disabled look, so it reaches the label in either state.
    m_label->setOpacity(opacity);
}

}  // namespace engine
