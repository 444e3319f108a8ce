/*
 * Builds tappable colour swatches out of two plain layers, lays them out in a row and turns a
 * touch into a new theme colour. addRowToLayer makes each swatch through colorButtonWithRGB,
 * places it and hands it to the row. Touch registration begins when the entrance finishes and ends
 * in onExit. The screen to go back to is one static value shared by the swatches, so the latest
 * setTargetSceneToReturnTo call decides for all of them.
 */
#include "ColorButton.h"

#include "Helper.h"
#include "engine/director/director.h"
#include "engine/nodes/layer_color.h"
#include "engine/render/texture.h"

namespace {
// The rim is drawn under the colour square.
constexpr int kBorderZ = 0;
constexpr int kButtonZ = 1;
constexpr engine::Vec2 kFirstCorner{40, 14};
constexpr float kRowStep = 60;
}  // namespace

TargetScenes ColorButton::targetSceneToReturnTo_ = TargetSceneMain;

ColorButton* ColorButton::colorButtonWithRGB(int red, int green, int blue) {
    auto* button = new ColorButton();
    if (!button->initWithRGB(red, green, blue)) {
        // Nothing else holds the new object yet, so this gives up its sole reference.
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

void ColorButton::setTargetSceneToReturnTo(TargetScenes target) {
    targetSceneToReturnTo_ = target;
}

bool ColorButton::initWithRGB(int red, int green, int blue) {
    if (!Sprite::init()) return false;
    m_red = red;
    m_green = green;
    m_blue = blue;
    // A layer's channels are bytes, so 256 would show as 0, while the fields keep the int as
    // given.
    const auto channel = [](int value) { return static_cast<std::uint8_t>(value); };
    setbutton(engine::LayerColor::create(
        engine::Color4B(channel(red), channel(green), channel(blue), 255), kSquareSide,
        kSquareSide));
    const float borderSide = kSquareSide + 2 * kRimWidth;
    setborder(
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), borderSide, borderSide));
    return true;
}

void ColorButton::setbutton(engine::LayerColor* button) {
    // Without this check the same layer would be taken off its parent before being added back.
    if (button == m_button) return;
    if (m_button) removeChild(m_button);
    m_button = button;
    if (m_button) addChild(m_button, kButtonZ);
}

void ColorButton::setborder(engine::LayerColor* border) {
    if (border == m_border) return;
    if (m_border) removeChild(m_border);
    m_border = border;
    if (m_border) addChild(m_border, kBorderZ);
}

void ColorButton::placeAt(engine::Vec2 corner) {
    if (m_button) m_button->setPosition(corner);
    // With a corner of (40, 14) the rim starts at (38, 12), so 2 points show on each side.
    if (m_border) m_border->setPosition(corner.x - kRimWidth, corner.y - kRimWidth);
}

void ColorButton::addRowToLayer(engine::Node* row, std::span<const engine::Color3B> colors) {
    float x = kFirstCorner.x;
    for (engine::Color3B color : colors) {
        if (ColorButton* swatch = colorButtonWithRGB(color.r, color.g, color.b)) {
            swatch->placeAt(engine::Vec2(x, kFirstCorner.y));
            row->addChild(swatch);
        }
        // The step is taken even when a swatch could not be made, so later ones keep their places
        // at 100, 160 and so on.
        x += kRowStep;
    }
}

void ColorButton::onEntranceFinished() {
    Sprite::onEntranceFinished();
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, false);
}

void ColorButton::onExit() {
    engine::Director::instance().touchDispatcher().removeDelegate(this);
    Sprite::onExit();
}

engine::Rect ColorButton::touchArea() const {
    return m_button ? engine::touchAreaAround(m_button->worldBoundingBox()) : engine::Rect();
}

void ColorButton::appendDumpFields(std::string& json) const {
    Sprite::appendDumpFields(json);
    appendTouchArea(json, touchArea());
}

bool ColorButton::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 location = Helper::locationFromTouch(touch);
    if (!m_button || !touchArea().containsPoint(location)) return false;
    Helper::playEffectButtonClicked();
    // Stored before the screen is replaced, so that the rebuilt one can pick the new colour up.
    Helper::setThemeColorWithRGB(m_red, m_green, m_blue);
    Helper::replaceArtWithTargetScene(targetSceneToReturnTo_ == TargetSceneGameSelection
                                          ? TargetSceneGameSelection
                                          : TargetSceneMain);
    return true;
}
