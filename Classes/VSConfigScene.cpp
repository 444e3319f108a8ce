// Placeholder until the two-player setup lands.
#include "VSConfigScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* VSConfigScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (VSConfigScene* layer = engine::createAutoreleased<VSConfigScene>()) scene->addChild(layer);
    return scene;
}

bool VSConfigScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
