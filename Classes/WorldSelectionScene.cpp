// Placeholder until the package selection lands.
#include "WorldSelectionScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* WorldSelectionScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (WorldSelectionScene* layer = engine::createAutoreleased<WorldSelectionScene>())
        scene->addChild(layer);
    return scene;
}

bool WorldSelectionScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
