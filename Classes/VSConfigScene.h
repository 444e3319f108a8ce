// The two-player setup, between the mode selection and the package selection: each player
// picks a profile photo ("ph1.png" … "ph30.png") from a ring with two arrows, stored at once.
// "let's rock!" goes on to the package selection, back returns to the mode selection. On the
// first visit ever a one-time alert explains the screen.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class VSConfigScene : public engine::Layer {
  public:
    static VSConfigScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    /// The sprite of the player's current photo, at its place on the screen.
    void addP1Photo();
    void addP2Photo();

    void buttonClickedWithP1Left();
    void buttonClickedWithP1Right();
    void buttonClickedWithP2Left();
    void buttonClickedWithP2Right();
    /// Steps one player's photo around the ring of 30, stores it and shows it.
    void buttonClickedWithP1YesP2NoAndLeftYesRightNo(bool isPlayer1, bool isLeft);

    void call_playItem();
    void call_backItem();
    void call_alert_just_play_effect();

    int p1PhotoIndex() const { return m_p1PhotoIndex; }
    int p2PhotoIndex() const { return m_p2PhotoIndex; }
    engine::Sprite* p1Photo() const { return m_p1Photo; }
    engine::Sprite* p2Photo() const { return m_p2Photo; }

    const char* className() const override { return "VSConfigScene"; }

  private:
    int m_p1PhotoIndex = 2;
    int m_p2PhotoIndex = 18;
    engine::Sprite* m_p1Photo = nullptr;  // children of this layer
    engine::Sprite* m_p2Photo = nullptr;
    // This screen's own guard, apart from the game manager's alert flag.
    bool m_isAlertOpen = false;
};
