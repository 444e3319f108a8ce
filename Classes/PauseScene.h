// The pause screen, pushed over the play screen: "paused...", the scrolling slogan and the
// buttons home, level, restart and resume. Resume (and the back key) pops it; the other
// buttons leave the play screen, which is then dropped from under it.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Scene;
}

class PauseScene : public engine::Layer {
  public:
    static PauseScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    void call_resumeItem();
    void call_quitItem();
    void call_levelItem();
    void call_restartItem();
    const char* className() const override { return "PauseScene"; }
};
