// Placeholder until the two-player result lands.
#include "VSModeResultScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* VSModeResultScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (VSModeResultScene* layer = engine::createAutoreleased<VSModeResultScene>())
        scene->addChild(layer);
    return scene;
}

bool VSModeResultScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
