// The game-over screen, shown when the clock runs out: "game over...", the scrolling slogan
// and the buttons home (also the back key), level and restart.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class MenuItemSprite;
class Scene;
}  // namespace engine

class LoseScene : public engine::Layer {
  public:
    static LoseScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    void call_quitItem();
    void call_levelItem();
    void call_restartItem();
    const char* className() const override { return "LoseScene"; }

  private:
    engine::MenuItemSprite* m_homeItem = nullptr;
    engine::MenuItemSprite* m_restartItem = nullptr;
    engine::MenuItemSprite* m_levelItem = nullptr;
};
