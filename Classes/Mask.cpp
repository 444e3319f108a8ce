/*
 * Builds a translucent cover with a round window around the sprite's own origin, so moving the
 * sprite moves everything together. Touches are taken only between the entrance and the exit, and
 * both touch handlers lead to followFinger.
 */
#include "Mask.h"

#include "Helper.h"
#include "engine/director/director.h"
#include "engine/nodes/layer_color.h"
#include "engine/render/texture.h"

namespace {
constexpr float kHalfSide = 462.5f;  // the veil is a 925 × 925 square around the window
constexpr std::uint8_t kAlpha = 178;
constexpr engine::Rect kFollowArea(410, -20, 420, 440);
// Gives (545, 305), the place the window would take for a finger at (595, 235).
constexpr engine::Vec2 kStart(410 + 185 - 50, 50 + 185 + 70);
}  // namespace

Mask* Mask::mask() {
    return engine::createAutoreleased<Mask>();
}

bool Mask::init() {
    if (!Sprite::init()) return false;
    m_offsetX = 50;
    m_offsetY = 70;
    const engine::Color4B color(Helper::getCurrentThemeColor3B(), kAlpha);

    auto* window = engine::Sprite::create("scratchcircle.png");
    m_radius = window->contentSize().width / 2;
    const float r = m_radius;
    const float side = 2 * kHalfSide;
    const float rest = kHalfSide - r;
    struct Piece {
        float x, y, width, height;
    };
    // The pieces meet edge to edge, since translucent areas would look darker where they overlap.
    // With r = 100 the upper one spans y 100 to 462.5 and the left one x -462.5 to -100.
    const Piece pieces[] = {
        {-kHalfSide, r, side, rest},           // above the window
        {-kHalfSide, -kHalfSide, side, rest},  // below
        {-kHalfSide, -r, rest, 2 * r},         // left
        {r, -r, rest, 2 * r},                  // right
    };
    for (const Piece& piece : pieces) {
        auto* rect = engine::LayerColor::create(color, piece.width, piece.height);
        rect->setPosition(piece.x, piece.y);
        addChild(rect);
    }
    // Same colour and opacity as the rectangles, so the picture blends in with them.
    window->setColor(color.rgb());
    addChild(window);
    window->setOpacity(kAlpha);
    setPosition(kStart);
    return true;
}

void Mask::onEntranceFinished() {
    Sprite::onEntranceFinished();
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
}

void Mask::onExit() {
    engine::Director::instance().touchDispatcher().removeDelegate(this);
    Sprite::onExit();
}

bool Mask::onTouchBegan(engine::Touch* touch) {
    followFinger(Helper::locationFromTouch(touch));
    // Claimed even outside the follow area, so a finger that slides in later still moves the
    // window.
    return true;
}

void Mask::onTouchMoved(engine::Touch* touch) {
    followFinger(Helper::locationFromTouch(touch));
}

void Mask::followFinger(engine::Vec2 point) {
    // Outside the area the window keeps its last position.
    if (!kFollowArea.containsPoint(point)) return;
    setPosition(point.x - m_offsetX, point.y + m_offsetY);
}
