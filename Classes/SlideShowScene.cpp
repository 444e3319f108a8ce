// Placeholder until the photo album lands.
#include "SlideShowScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* SlideShowScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (SlideShowScene* layer = engine::createAutoreleased<SlideShowScene>())
        scene->addChild(layer);
    return scene;
}

bool SlideShowScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
