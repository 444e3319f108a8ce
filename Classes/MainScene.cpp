// Placeholder until the main menu lands.
#include "MainScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* MainScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainScene* layer = engine::createAutoreleased<MainScene>()) scene->addChild(layer);
    return scene;
}

bool MainScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
