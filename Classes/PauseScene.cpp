/*
 * Lays out the pause screen and turns each button into a change of scene. The button lambdas lead
 * to the call_ methods, which play the click sound and then hand over to GameManager or Helper;
 * the back key takes the same path as resume. Whether the covered play scene is kept is not
 * settled by those methods but in onExit, from the scene that is running by then.
 */
#include "PauseScene.h"

#include "BGLayer.h"
#include "GameManager.h"
#include "GameScene.h"
#include "Helper.h"
#include "PictureButton.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scene.h"

PauseScene* PauseScene::create() {
    return engine::createAutoreleased<PauseScene>();
}

engine::Scene* PauseScene::scene() {
    auto* scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

bool PauseScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    addChild(BGLayer::layerByDefault(), -1000);

    auto* text = Helper::createTextLabelWithString("paused...");
    text->setAnchorPoint(engine::Vec2(0, 0));
    text->setPosition(0, 0);
    addChild(text, 2);
    Helper::addAdLabelToLayer(this);

    using Disabled = PictureButton::Disabled;
    auto* home = PictureButton::create("home.png", [this](engine::MenuItem*) { call_quitItem(); });
    // The level button is the one that can be switched off below, so it alone gets a disabled
    // image; Plain leaves that image untinted.
    auto* level = PictureButton::create(
        "level.png", [this](engine::MenuItem*) { call_levelItem(); }, Disabled::Plain);
    auto* restart =
        PictureButton::create("refresh.png", [this](engine::MenuItem*) { call_restartItem(); });
    auto* resume =
        PictureButton::create("play.png", [this](engine::MenuItem*) { call_resumeItem(); });
    home->setPosition(250, 250);
    level->setPosition(350, 250);
    restart->setPosition(450, 250);
    resume->setPosition(550, 250);
    // Endless has no level to go back to.
    if (GameManager::gameMode() == GameModeEndless) level->setEnabled(false);

    auto* menu = engine::Menu::create({home, level, restart, resume});
    menu->setPosition(0, 0);
    addChild(menu);
    Helper::animateWithNode(menu);
    return true;
}

void PauseScene::onEntranceFinished() {
    Layer::onEntranceFinished();
    // The ad comes up only once the entrance is over; onExit hides it again.
    Helper::showAdBottomNormal();
}

void PauseScene::onExit() {
    Helper::hideAd();
    // Replaced rather than popped (a button, or the interstitial when the photo was done):
    // the paused play screen underneath is not coming back. Judged by what runs now, not by
    // the button pressed: a replace in the same frame as "resume" wins over its pop.
    engine::Director& director = engine::Director::instance();
    GameScene* play = GameScene::sharedScene();
    // Relies on the director having switched its running scene before onExit is called. After a
    // pop the play screen's own scene runs again and is kept; after a replace another scene runs,
    // or there is no play screen at all, and the covered scenes are dropped.
    const bool backToPlay = play && play->parent() == director.runningScene();
    if (!backToPlay) director.dropCoveredScenes();
    Layer::onExit();
}

void PauseScene::onBackKey() {
    call_resumeItem();
}

void PauseScene::call_resumeItem() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->resumeGame();
}

void PauseScene::call_quitItem() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->quitGameToMain();
}

void PauseScene::call_levelItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToLevelOrWorld();
}

void PauseScene::call_restartItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    manager->setUp();
    manager->startGame();
}
