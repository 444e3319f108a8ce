// Placeholder until the mode selection lands.
#include "GameSelectionScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* GameSelectionScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (GameSelectionScene* layer = engine::createAutoreleased<GameSelectionScene>())
        scene->addChild(layer);
    return scene;
}

bool GameSelectionScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
