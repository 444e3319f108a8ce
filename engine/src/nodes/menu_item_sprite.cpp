/*
 * Shows one of up to three child images to match the item's state. The state setters let MenuItem
 * record the change first, then updateImagesVisibility reads it back and picks the image. Colour
 * and opacity reach the images as a passed tint, which leaves their own colours alone.
 */
#include "engine/nodes/menu_item_sprite.h"

#include "engine/base/log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init(std::move(callback))) return false;
    if (!normal) {
        log("MenuItemSprite: no normal image");
        return false;
    }
    m_normal = normal;
    m_selectedImage = selected;
    m_disabled = disabled;
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        // One node may serve as several images. On its second turn it is already a child, and
        // addChild would refuse it.
        if (!image || image->parent() == this) continue;
        // Each image fills the item's box from its bottom-left corner.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    // The normal image alone sets the touch box; the other images may differ in size without
    // changing it.
    setContentSize(m_normal->contentSize());
    updateImagesVisibility();
    return true;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = m_normal;
    // Disabled wins over selected. A state with no image of its own falls back to the normal one.
    if (!isEnabled()) {
        if (m_disabled) shown = m_disabled;
    } else if (isSelected() && m_selectedImage) {
        shown = m_selectedImage;
    }
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        // Comparing pointers gives a node used for two states the same answer on both turns.
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setColor(Color3B color) {
    MenuItem::setColor(color);
    passTintOn();
}

void MenuItemSprite::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    passTintOn();
}

void MenuItemSprite::passTintOn() {
    // Hidden images take the tint too, so switching images needs no further update.
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        if (image) image->setPassedTint(Color4B(color(), opacity()));
    }
}

}  // namespace engine
