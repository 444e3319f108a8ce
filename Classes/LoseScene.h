// The game-over screen, shown when the clock runs out: "game over...", the scrolling slogan,
// the buttons home (also the back key), level and restart, and below them the photo that was
// being played (the game manager's record of it), unmirrored, as the player saw it: every
// difference patched in, a green circle on each one found and a red pulsing one on each one
// missed, and the patches shown on both photos in their place. Only the modes that can run out
// of time leave such a record.
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/nodes/layer.h"

namespace engine {
class Label;
class MenuItemSprite;
class Scene;
}  // namespace engine

class PhotoRecord;

class LoseScene : public engine::Layer {
  public:
    static constexpr engine::Color3B kFoundColor{0, 255, 0};
    static constexpr engine::Color3B kMissedColor{255, 0, 0};
    /// The missed circles' pulse: up by this factor and back, forever.
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseSeconds = 0.8f;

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
    /// The lost photo's node (the photo at 370 × 370 scaled down, its patches and circles);
    /// nullptr when there is none to show.
    engine::Node* photoBoard() const { return m_photoBoard; }

  private:
    /// The largest square for the photo and its frame below the buttons, clear of `text`.
    engine::Rect photoBox(engine::Label* text) const;
    void addLostPhoto(const PhotoRecord& record, const engine::Rect& box);

    engine::Node* m_photoBoard = nullptr;
    engine::MenuItemSprite* m_homeItem = nullptr;
    engine::MenuItemSprite* m_restartItem = nullptr;
    engine::MenuItemSprite* m_levelItem = nullptr;
};
