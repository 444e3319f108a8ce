// One theme-colour swatch: a 40 × 40 square of its colour over a 44 × 44 white one. The row
// that holds it places both squares; the swatch itself stays at (0, 0). A touch that begins
// on the colour square, or within the least touch area around it (a thumb is bigger than the
// square; the swatches stand 60 points apart, so their areas never meet), stores the colour as
// the theme colour and rebuilds the screen the row belongs to with a page turn. Touches are taken
// from the end of the entrance transition until the swatch leaves the stage.
#pragma once

#include <span>

#include "TargetScenes.h"
#include "engine/input/touch.h"
#include "engine/nodes/sprite.h"

namespace engine {
class LayerColor;
}

class ColorButton : public engine::Sprite, public engine::TouchDelegate {
  public:
    static constexpr float kSquareSide = 40;
    static constexpr float kRimWidth = 2;

    static ColorButton* colorButtonWithRGB(int red, int green, int blue);
    /// The screen every swatch rebuilds: TargetSceneGameSelection, else the main menu.
    static void setTargetSceneToReturnTo(TargetScenes target);

    bool onTouchBegan(engine::Touch* touch) override;
    /// The area a touch must begin in, in world space.
    engine::Rect touchArea() const;
    void appendDumpFields(std::string& json) const override;
    virtual bool initWithRGB(int red, int green, int blue);
    virtual engine::LayerColor* getbutton() const { return m_button; }
    virtual void setbutton(engine::LayerColor* button);
    virtual engine::LayerColor* getborder() const { return m_border; }
    virtual void setborder(engine::LayerColor* border);

    /// Puts the colour square's bottom-left corner at `corner`, the rim around it.
    void placeAt(engine::Vec2 corner);
    /// Adds one swatch per colour to `row`, left to right from x = 40 every 60 points, y = 14.
    static void addRowToLayer(engine::Node* row, std::span<const engine::Color3B> colors);
    void onEntranceFinished() override;
    void onExit() override;
    const char* className() const override { return "ColorButton"; }

  private:
    static TargetScenes targetSceneToReturnTo_;

    engine::LayerColor* m_button = nullptr;  // children of this swatch
    engine::LayerColor* m_border = nullptr;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
};
