/*
 * Builds the background once in init and keeps the colour used there, so that entering the stage
 * gives the bars that same colour even if the theme has changed since.
 */
#include "BGLayer.h"

#include "Helper.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"

BGLayer* BGLayer::create() {
    return engine::createAutoreleased<BGLayer>();
}

BGLayer* BGLayer::layerByDefault() {
    return create();
}

bool BGLayer::init() {
    if (!Layer::init()) return false;
    m_color = Helper::getCurrentThemeColor4B().rgb();
    addChild(engine::LayerColor::create(Helper::getCurrentThemeColor4B()));
    if (engine::Label* byLine =
            Helper::createUnlocalizedLabelWithString("by Brennick", engine::colors::kWhite, 24)) {
        // Anchored at its bottom-right corner, so the text grows leftwards from x = 800.
        byLine->setAnchorPoint({1, 0});
        byLine->setPosition(800, 0);
        addChild(byLine);
    }
    return true;
}

void BGLayer::onEnter() {
    Layer::onEnter();
    engine::Director::instance().setBarColor(m_color);
}
