// The interstitial after every cleared photo: the photo on a white border, the clock and (by
// mode) hints, challenge score or versus scores, and the buttons home, level, restart and
// next. A hint left is turned into a bonus counted on screen, one unit a frame: 20 seconds
// off the time used (classic, expert), 20 points a hint (challenge), and after the twelfth
// challenge photo one point a second left. The buttons work once the counting is done.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Label;
class MenuItemSprite;
class Scene;
}  // namespace engine

class ClearScene : public engine::Layer {
  public:
    static ClearScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onExit() override;
    void onBackKey() override;

    // Timed steps: step 2 once, 0.3 s after creation; steps 3 and 4 every frame until their
    // target is reached; buttonDelayedEnabled once, 0.1 s after the counting.
    void step2ForClassicOrMMMode();
    void step3ForClassicOrMMMode();
    void step2ForChallengeMode();
    void step3ForChallengeMode();
    void step4ForChallengeMode();
    void buttonDelayedEnabled();

    /// The clock label shows the time left.
    void updateTimeLabelForClassicOrMMMode();
    /// The score label shows "score: " and the challenge score.
    void updateScoreForChallengeMode();
    /// All four buttons, in the order home, next, restart, level.
    void buttonSetEnabled(bool enabled);

    void call_quitItem();
    void call_levelItem();
    void call_restartItem();
    void call_nextItem();
    const char* className() const override { return "ClearScene"; }

  private:
    void addPhoto(int world, int level, int image);
    void addModeLabels(int mode, int world, int level, int image);
    void addMenu(int mode);
    void scheduleFirstStep(int mode);
    void scheduleButtonDelayedEnabled();

    engine::MenuItemSprite* m_nextItem = nullptr;
    engine::MenuItemSprite* m_restartItem = nullptr;
    engine::MenuItemSprite* m_homeItem = nullptr;
    engine::MenuItemSprite* m_levelItem = nullptr;
    engine::Label* m_hintLabel = nullptr;
    engine::Label* m_clockLabel = nullptr;
    engine::Label* m_scoreLabel = nullptr;
    engine::Label* m_vsScoreLabel = nullptr;

    // Copied from the game manager when made.
    int m_timeLeft = 0;
    int m_hintLeft = 0;
    int m_scoreForChallenge = 0;
    /// The time used to count down to, or the challenge score to count up to.
    int m_firstTarget = 0;
    /// The challenge score with the time bonus.
    int m_secondTarget = 0;
};
