// Placeholder until the image-cleared interstitial lands.
#include "ClearScene.h"

#include "engine/nodes/label.h"
#include "engine/nodes/scene.h"

engine::Scene* ClearScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (ClearScene* layer = engine::createAutoreleased<ClearScene>()) scene->addChild(layer);
    return scene;
}

bool ClearScene::init() {
    if (!Layer::init()) return false;
    if (engine::Label* label = engine::Label::create(className(), "Arial", 40)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    return true;
}
