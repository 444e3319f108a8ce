/*
 * Builds a menu button from one picture file, loading a separate sprite for each state so that a
 * tint on one leaves the others unchanged.
 */
#include "PictureButton.h"

#include "engine/nodes/sprite.h"

engine::MenuItemSprite* PictureButton::create(const std::string& picture,
                                              engine::MenuItem::Callback callback,
                                              Disabled disabled) {
    auto* selected = engine::Sprite::create(picture);
    selected->setColor(engine::colors::kGrey);
    engine::Sprite* disabledImage = nullptr;
    // With None the disabled image stays null; Grey tints it just like the selected one.
    if (disabled != Disabled::None) {
        disabledImage = engine::Sprite::create(picture);
        if (disabled == Disabled::Grey) disabledImage->setColor(engine::colors::kGrey);
    }
    return engine::MenuItemSprite::create(engine::Sprite::create(picture), selected, disabledImage,
                                          std::move(callback));
}
