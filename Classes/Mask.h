// The expert-mode veil over the right photo: four rectangles in the theme colour around a
// round window (the picture "scratchcircle.png") that follows the finger, its centre 50 to the
// left of and 70 above the fingertip. The play screen's frame layer clips it to the photo.
// The mask's position is the window's centre.
#pragma once

#include "engine/input/touch.h"
#include "engine/nodes/sprite.h"

class Mask : public engine::Sprite, public engine::TouchDelegate {
  public:
    /// Touch priority: after the play screen (−5), which passes on the right photo's touches.
    static constexpr int kTouchPriority = -3;

    static Mask* mask();
    bool init() override;

    /// Takes touches from here until it leaves the stage (so a resume registers it again).
    void onEntranceFinished() override;
    void onExit() override;

    /// Moves the window to the finger and claims the touch, so its moves come here.
    bool onTouchBegan(engine::Touch* touch) override;
    /// Follows the finger while it stays within x 410..830, y −20..420.
    void onTouchMoved(engine::Touch* touch) override;

    float radius() const { return m_radius; }
    const char* className() const override { return "Mask"; }

  private:
    void followFinger(engine::Vec2 point);

    float m_radius = 0;
    float m_offsetX = 0;
    float m_offsetY = 0;
};
