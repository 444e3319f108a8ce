// Placeholder until the challenge result lands.
#include "ChallengeModeResultScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* ChallengeModeResultScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (ChallengeModeResultScene* layer = engine::createAutoreleased<ChallengeModeResultScene>())
        scene->addChild(layer);
    return scene;
}

bool ChallengeModeResultScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
