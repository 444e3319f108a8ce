#include "LoseScene.h"

#include "BGLayer.h"
#include "GameManager.h"
#include "Helper.h"
#include "PictureButton.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scene.h"

LoseScene* LoseScene::create() {
    return engine::createAutoreleased<LoseScene>();
}

engine::Scene* LoseScene::scene() {
    auto* scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

bool LoseScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    addChild(BGLayer::layerByDefault(), -1000);

    auto* text = Helper::createTextLabelWithString("game over...");
    text->setAnchorPoint(engine::Vec2(0, 0));
    text->setPosition(0, 0);
    addChild(text, 0);
    Helper::addAdLabelToLayer(this);

    m_homeItem = PictureButton::create("home.png", [this](engine::MenuItem*) { call_quitItem(); });
    m_levelItem = PictureButton::create(
        "level.png", [this](engine::MenuItem*) { call_levelItem(); },
        PictureButton::Disabled::Grey);
    m_restartItem =
        PictureButton::create("refresh.png", [this](engine::MenuItem*) { call_restartItem(); });
    m_homeItem->setPosition(220, 290);
    m_levelItem->setPosition(400, 290);
    m_restartItem->setPosition(580, 290);

    auto* menu = engine::Menu::create({m_homeItem, m_levelItem, m_restartItem});
    menu->setPosition(0, 0);
    Helper::animateWithNode(menu);
    addChild(menu);
    return true;
}

void LoseScene::onEntranceFinished() {
    Layer::onEntranceFinished();
    Helper::playEffect("ah.mp3");
    Helper::showAdBottomNormal();
}

void LoseScene::onExit() {
    Helper::hideAd();
    Layer::onExit();
}

void LoseScene::onBackKey() {
    call_quitItem();
}

void LoseScene::call_quitItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToMainScene();
}

void LoseScene::call_levelItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToLevelOrWorld();
}

void LoseScene::call_restartItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    manager->setUp();
    manager->startGame();
}
