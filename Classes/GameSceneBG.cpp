/*
 * Fills the frame once, in init(), with four opaque rectangles and a label, so a theme colour
 * changed later shows only in a newly created layer.
 */
#include "GameSceneBG.h"

#include "Helper.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"

GameSceneBG* GameSceneBG::create() {
    return engine::createAutoreleased<GameSceneBG>();
}

bool GameSceneBG::init() {
    if (!Layer::init()) return false;
    const engine::Color4B color = Helper::getCurrentThemeColor4B();
    // The pieces tile 800 × 480 edge to edge: 50 + 370 + 60 fills the height and 410 + 370 + 20
    // the width, the middle 370 staying open.
    const engine::Rect pieces[] = {
        {0, 0, 800, 50},     // below the photos
        {0, 420, 800, 60},   // the top bar
        {0, 50, 410, 370},   // the left photo's side and the gap
        {780, 50, 20, 370},  // right of the right photo
    };
    for (const engine::Rect& piece : pieces) {
        auto* rect = engine::LayerColor::create(color, piece.size.width, piece.size.height);
        rect->setPosition(piece.origin);
        addChild(rect);
    }
    auto* byLine =
        Helper::createUnlocalizedLabelWithString("by Brennick", engine::colors::kWhite, 24);
    byLine->setAnchorPoint(engine::Vec2(1, 0));
    byLine->setPosition(800, 0);
    addChild(byLine);
    return true;
}
