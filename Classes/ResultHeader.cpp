/*
 * Puts the title and then the slogan on a result screen's layer; if the title label cannot be
 * made, the slogan is still added.
 */
#include "ResultHeader.h"

#include "Helper.h"
#include "engine/nodes/label.h"

namespace {
constexpr int kTitleZ = 1000;
}  // namespace

void ResultHeader::addToLayer(engine::Node* layer, const std::string& title) {
    if (engine::Label* label =
            Helper::createUnlocalizedLabelWithString(title, engine::colors::kWhite)) {
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        layer->addChild(label, kTitleZ);
    }
    Helper::addAdLabelToLayer(layer);
}
