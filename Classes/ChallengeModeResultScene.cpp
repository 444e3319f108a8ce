/*
 * Stores the outcome of a challenge run and shows it. init reads world and score from the shared
 * GameManager, stores the score and builds the screen with its buttons disabled; two one-shot
 * timers then follow, step2 for the celebration and delayedButtonEnabled for the buttons.
 * m_newBest carries the answer of the store from init to step2. The handlers play the click and
 * then, except for the leaderboard's, hand over to Helper or GameManager.
 */
#include "ChallengeModeResultScene.h"

#include <string>

#include "BGLayer.h"
#include "Celebration.h"
#include "GameManager.h"
#include "Helper.h"
#include "PictureButton.h"
#include "ResultHeader.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/scene.h"

namespace {
constexpr int kScoreZ = 10;
constexpr int kScoreSize = 50;
constexpr float kCelebrationDelay = 0.8f;
constexpr float kButtonDelay = 0.1f;
}  // namespace

ChallengeModeResultScene* ChallengeModeResultScene::create() {
    return engine::createAutoreleased<ChallengeModeResultScene>();
}

engine::Scene* ChallengeModeResultScene::scene() {
    auto* scene = engine::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (ChallengeModeResultScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool ChallengeModeResultScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    GameManager* manager = GameManager::sharedManager();
    m_world = manager->getworld();
    m_score = manager->getscoreForChallengeMode();
    m_newBest = false;

    ResultHeader::addToLayer(this, "no. " + std::to_string(m_world));
    addChild(BGLayer::layerByDefault(), -1000);

    // Must run before the label is built, because the label reads the best score back from the
    // store. With an old best of 300, a run of 340 then shows 340 for both numbers.
    m_newBest = Helper::setBestScoreForChallengeModeWithWorldStar(m_world, m_score);
    auto* scoreLabel = Helper::createUnlocalizedLabelWithString(
        Helper::getLocalizedStringWithString("score: ") + std::to_string(m_score) + "  " +
            Helper::getLocalizedStringWithString("best: ") +
            std::to_string(Helper::getBestScoreForChallengeModeWithWorld(m_world)),
        engine::colors::kWhite, kScoreSize);
    scoreLabel->setPosition(400, 320);
    addChild(scoreLabel, kScoreZ);

    addMenu();
    scheduleOnce(
        "step2", [this] { step2(); }, kCelebrationDelay);
    return true;
}

void ChallengeModeResultScene::addMenu() {
    using Disabled = PictureButton::Disabled;
    auto* leaderboard = PictureButton::create(
        "gc.png", [this](engine::MenuItem*) { call_leaderboardItem(); }, Disabled::Grey);
    m_homeItem = PictureButton::create(
        "home.png", [this](engine::MenuItem*) { call_quitItem(); }, Disabled::Grey);
    m_restartItem = PictureButton::create(
        "refresh.png", [this](engine::MenuItem*) { call_restartItem(); }, Disabled::Grey);
    m_nextItem = PictureButton::create(
        "next.png", [this](engine::MenuItem*) { call_nextItem(); }, Disabled::Grey);
    leaderboard->setPosition(350, 140);
    m_homeItem->setPosition(250, 140);
    m_restartItem->setPosition(450, 140);
    m_nextItem->setPosition(550, 140);
    // All four start disabled. The leaderboard button is only a local here, so
    // delayedButtonEnabled, which works on the members, leaves it disabled.
    for (engine::MenuItemSprite* item : {leaderboard, m_homeItem, m_restartItem, m_nextItem})
        item->setEnabled(false);

    auto* menu = engine::Menu::create({leaderboard, m_restartItem, m_homeItem, m_nextItem});
    menu->setPosition(0, 0);
    addChild(menu);
    Helper::animateWithNode(menu);
}

void ChallengeModeResultScene::onEntranceFinished() {
    Layer::onEntranceFinished();
    Helper::showAdBottomNormal();
}

void ChallengeModeResultScene::onExit() {
    Helper::hideAd();
    Layer::onExit();
}

void ChallengeModeResultScene::onBackKey() {
    // Calls the handler directly and not through the button, so it also works during the first 0.9
    // s, while home is still disabled.
    call_quitItem();
}

void ChallengeModeResultScene::step2() {
    if (m_newBest) Celebration::showNewBest(this);
    // Scheduled with or without a new best; otherwise an ordinary score would leave the buttons
    // disabled for good.
    scheduleOnce(
        "delayedButtonEnabled", [this] { delayedButtonEnabled(); }, kButtonDelay);
}

void ChallengeModeResultScene::delayedButtonEnabled() {
    for (engine::MenuItemSprite* item : {m_restartItem, m_homeItem, m_nextItem})
        item->setEnabled(true);
}

void ChallengeModeResultScene::call_quitItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToMainScene();
}

void ChallengeModeResultScene::call_restartItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    manager->setUp();
    manager->startGame();
}

void ChallengeModeResultScene::call_nextItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToLevelOrWorld();
}

void ChallengeModeResultScene::call_leaderboardItem() {
    Helper::playEffectButtonClicked();
}
