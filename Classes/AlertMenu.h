// The buttons of a modal alert: a menu that sees touches before every other menu and game
// receiver of its screen, so a button that overlaps something beneath the alert still answers.
// Touches elsewhere pass on to the screen (screens guard with GameManager's isUnderAlert).
#pragma once

#include <initializer_list>

#include "engine/input/touch_dispatcher.h"
#include "engine/nodes/menu.h"

class AlertMenu : public engine::Menu {
  public:
    /// `alertsBelow`: alerts already open on the same screen, which the new one must outrank.
    static AlertMenu* create(int alertsBelow, std::initializer_list<engine::MenuItem*> items);

    void registerWithTouchDispatcher() override;
    const char* className() const override { return "AlertMenu"; }

  private:
    int m_priority = engine::TouchDispatcher::kMenuPriority - 1;
};
