/*
 * Builds the mode menu and turns a tap into a mode stored in GameManager plus a scene change made
 * through Helper. Four of the modes go through chooseMode() to a further selection or set-up
 * screen, while endless starts the game directly once unlocked and otherwise raises an alert.
 * GameManager's under-alert flag is shared state: it is set when that alert opens and cleared by
 * its button, on entering and on leaving this screen.
 */
#include "GameSelectionScene.h"

#include "BGLayer.h"
#include "ColorLayer2.h"
#include "GameManager.h"
#include "Helper.h"
#include "MainScene.h"
#include "PSModalAlert.h"
#include "PictureButton.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_label.h"
#include "engine/nodes/scene.h"

namespace {
constexpr int kTopZ = 1000;

// The mode is stored before the scene is replaced, because helpers such as
// isGameUnlockedWithWorld() and replaceToLevelOrWorld() read it from GameManager, not from an
// argument.
void chooseMode(GameModes mode, TargetScenes target) {
    Helper::playEffectButtonClicked();
    GameManager::setGameMode(mode);
    Helper::replaceRootToSubWithTargetScene(true, target);
}
}  // namespace

GameSelectionScene* GameSelectionScene::create() {
    return engine::createAutoreleased<GameSelectionScene>();
}

engine::Scene* GameSelectionScene::scene() {
    auto* scene = engine::Scene::create();
    // If the layer can't be created, the scene is returned empty, not as null.
    if (GameSelectionScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool GameSelectionScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    addChild(BGLayer::layerByDefault(), -1000);
    addChild(ColorLayer2::create(), kTopZ);
    MainScene::addFramedPhotoToLayer(this);

    auto* classic = MainScene::textItem("classic", 380, [this] { call_classicItem(); });
    auto* versus = MainScene::textItem("versus", 310, [this] { call_vsItem(); });
    auto* challenge = MainScene::textItem("challenge", 240, [this] { call_challengeItem(); });
    auto* expert = MainScene::textItem("expert", 170, [this] { call_mmItem(); });
    auto* endless = MainScene::textItem("endless", 100, [this] { call_endlessItem(); });

    auto* back = PictureButton::create("back.png", [this](engine::MenuItem*) { call_backItem(); });
    back->setPosition(34, 446);
    auto* backMenu = engine::Menu::create({back});
    backMenu->setPosition(0, 0);
    addChild(backMenu, kTopZ);

    // The menu keeps the modes in their own order, whatever their places on screen.
    auto* menu = engine::Menu::create({classic, expert, challenge, versus, endless});
    menu->setPosition(0, 0);
    addChild(menu, kTopZ);
    // Sliding in needs the menu's final position, so this follows setPosition(); the back button
    // sits in a menu of its own and stays still.
    Helper::animateWithNode(menu);
    return true;
}

void GameSelectionScene::onEntranceFinished() {
    GameManager::sharedManager()->setisUnderAlert(false);
    Layer::onEntranceFinished();
}

void GameSelectionScene::onExit() {
    GameManager::sharedManager()->setisUnderAlert(false);
    Layer::onExit();
}

void GameSelectionScene::onBackKey() {
    call_backItem();
}

void GameSelectionScene::call_classicItem() {
    chooseMode(GameModeClassic, TargetSceneWorldSelection);
}

void GameSelectionScene::call_mmItem() {
    chooseMode(GameModeMM, TargetSceneWorldSelection);
}

void GameSelectionScene::call_challengeItem() {
    chooseMode(GameModeChallenge, TargetSceneWorldSelection);
}

void GameSelectionScene::call_vsItem() {
    chooseMode(GameModeVS, TargetSceneVSConfig);
}

void GameSelectionScene::call_endlessItem() {
    if (Helper::isEndlessModeUnlocked()) {
        Helper::playEffectButtonClicked();
        GameManager::setGameMode(GameModeEndless);
        // No selection screen comes in between, so the manager is set up here, after the mode is
        // stored and before the game scene is requested.
        GameManager::sharedManager()->setUp();
        Helper::replaceToGameScene();
        return;
    }
    // The sound comes before the flag is checked, so a repeated tap on the locked item still warns
    // but opens no second alert.
    Helper::playEffect("warn.mp3");
    GameManager* manager = GameManager::sharedManager();
    if (manager->getisUnderAlert()) return;
    manager->setisUnderAlert(true);
    PSModalAlert::PSModalAlertShowAlert(
        Helper::getLocalizedStringWithString(
            "you need to play through classic game and expert mode"),
        this, Helper::getLocalizedStringWithString("ok"), this,
        psSelector(&GameSelectionScene::call_alert_just_play_button_effect), "", nullptr, nullptr);
}

void GameSelectionScene::call_backItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToMainScene();
}

void GameSelectionScene::call_alert_just_play_button_effect() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->setisUnderAlert(false);
}
