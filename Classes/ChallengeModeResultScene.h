// The result of a challenge run: when made it stores the run's score as the package's best
// challenge score if it beats it, then shows "score: N  best: M", celebrates a new best after
// 0.8 s and enables home, restart and next 0.1 s later. The rankings button is shown but
// never enabled. The back key leaves for the main menu at any time.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class MenuItemSprite;
class Scene;
}  // namespace engine

class ChallengeModeResultScene : public engine::Layer {
  public:
    static ChallengeModeResultScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    /// Once, 0.8 s after creation: the celebration of a new best.
    void step2();
    /// Once, 0.1 s after step2: restart, home and next work.
    void delayedButtonEnabled();

    void call_quitItem();
    void call_restartItem();
    void call_nextItem();
    /// Only the click: there is no leaderboard.
    void call_leaderboardItem();
    const char* className() const override { return "ChallengeModeResultScene"; }

  private:
    void addMenu();

    int m_world = 0;
    int m_score = 0;
    bool m_newBest = false;
    engine::MenuItemSprite* m_restartItem = nullptr;
    engine::MenuItemSprite* m_homeItem = nullptr;
    engine::MenuItemSprite* m_nextItem = nullptr;
};
