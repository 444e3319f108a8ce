// The mode selection, reached from "play": classic, versus, challenge, expert and endless
// beside the main menu's framed photo, a back button and the theme-colour swatches. Endless
// opens only once level 8 of every package has been finished in classic mode.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Scene;
}

class GameSelectionScene : public engine::Layer {
  public:
    static GameSelectionScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    void call_classicItem();
    void call_mmItem();
    void call_challengeItem();
    void call_vsItem();
    void call_endlessItem();
    void call_backItem();
    void call_alert_just_play_button_effect();

    const char* className() const override { return "GameSelectionScene"; }
};
