// Picture buttons as every screen draws them: one picture for the normal, selected and
// (optionally) disabled images, the selected one tinted grey (166, 166, 166).
#pragma once

#include <string>

#include "engine/nodes/menu_item_sprite.h"

class PictureButton {
  public:
    enum class Disabled { None, Plain, Grey };

    static engine::MenuItemSprite* create(const std::string& picture,
                                          engine::MenuItem::Callback callback,
                                          Disabled disabled = Disabled::None);
};
