// Placeholder until the level result lands.
#include "ClassicOrMMModeResultScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* ClassicOrMMModeResultScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (ClassicOrMMModeResultScene* layer =
            engine::createAutoreleased<ClassicOrMMModeResultScene>())
        scene->addChild(layer);
    return scene;
}

bool ClassicOrMMModeResultScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
