// The level result of classic and expert mode. The seconds left on the level clock are the
// score, worth 0 to 3 stars; the played and unlocked flags, the best score and the best stars
// are stored the moment the result is known (on the clear screen of the level's last photo,
// which shows the score), so leaving at any point after keeps the result; this screen then
// shows what was stored. Then the stars appear
// one every 0.5 s, a new best score is celebrated, and only after that the buttons home,
// level, restart and next work. The back key leaves for the main menu at any time.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class MenuItemSprite;
class Scene;
}  // namespace engine

class ClassicOrMMModeResultScene : public engine::Layer {
  public:
    static ClassicOrMMModeResultScene* create();
    static engine::Scene* scene();
    /// 0 stars for 40 s left or less, 1 up to 80, 2 up to 120, 3 above.
    static int starsForScore(int secondsLeft);

    struct LevelResult {
        int mode;
        int world;
        int level;
        int secondsLeft;
        int stars;
        bool newBest;  // the score beat the stored best
    };
    /// Stores a finished level's result in one flush and answers it; the same result again
    /// (the screen after the clear screen that stored it) answers the first answer and writes
    /// nothing.
    static LevelResult storeLevelResult(int mode, int world, int level, int secondsLeft);

    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    // The star sequence: each step runs once, 0.5 s after the one before.
    void addStar0();
    void addStar1();
    void addStar2();
    void addStar3();
    void addNewBest();

    /// All four buttons, in the order next, restart, home, level.
    void buttonSetEnabled();
    void buttonSetDisabled();

    void call_restartItem();
    void call_quitItem();
    void call_nextItem();
    void call_levelItem();

    const char* className() const override { return "ClassicOrMMModeResultScene"; }

  private:
    void addMenu();
    /// The full star over empty star `index` (0..2).
    void addFullStar(int index);
    /// The next star while the counter is below the earned stars, else addNewBest.
    void scheduleNextStep();
    void setButtonsEnabled(bool enabled);

    engine::MenuItemSprite* m_restartItem = nullptr;
    engine::MenuItemSprite* m_homeItem = nullptr;
    engine::MenuItemSprite* m_nextItem = nullptr;
    engine::MenuItemSprite* m_levelItem = nullptr;
    int m_world = 0;
    int m_level = 0;
    /// Seconds left on the level clock, signed.
    int m_score = 0;
    int m_earnedStars = 0;
    int m_shownStars = 0;
    bool m_newBest = false;
};
