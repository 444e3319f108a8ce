// The result of a versus match: both profile photos with the two scores between them, the
// winner mark under the higher score (none for a draw), the celebration after every match,
// and the buttons home, level, restart and next, usable at once. When made it stores both
// scores of the level (overwriting the last match), the played flag and the next level's
// unlocked flag.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Scene;
}

class VSModeResultScene : public engine::Layer {
  public:
    static VSModeResultScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    void call_quitItem();
    void call_levelItem();
    void call_restartItem();
    void call_nextItem();
    const char* className() const override { return "VSModeResultScene"; }

  private:
    void addProfilePhoto(int index, float x);
    void addMenu();
    void addScores();
    void storeResult();

    int m_world = 0;
    int m_level = 0;
    int m_leftScore = 0;
    int m_rightScore = 0;
};
