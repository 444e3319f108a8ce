// Placeholder until the level selection lands.
#include "LevelSelectionScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* LevelSelectionScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (LevelSelectionScene* layer = engine::createAutoreleased<LevelSelectionScene>())
        scene->addChild(layer);
    return scene;
}

bool LevelSelectionScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
