/*
 * Shows the outcome of a two-player game and records it. init() copies the level and both scores
 * from the game manager into fields while it builds the screen, then writes them to the settings
 * store. The result is therefore saved before either player can press anything, and leaving early
 * loses nothing. The menu then leads to the main menu, the level selection, another round of the
 * same level or the next one.
 */
#include "VSModeResultScene.h"

#include <string>

#include "BGLayer.h"
#include "Celebration.h"
#include "GameManager.h"
#include "Helper.h"
#include "PictureButton.h"
#include "ResultHeader.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/storage/settings_store.h"

namespace {
constexpr int kTopZ = 1000;
constexpr std::uint8_t kPhotoOpacity = 100;
constexpr float kPhotoY = 343;
constexpr float kLeftX = 120;
constexpr float kRightX = 680;
constexpr float kWinnerY = 218;
// Finishing level 7 unlocks level 8; finishing level 8 unlocks nothing further.
constexpr int kLastLevelThatUnlocks = 7;
}  // namespace

VSModeResultScene* VSModeResultScene::create() {
    return engine::createAutoreleased<VSModeResultScene>();
}

engine::Scene* VSModeResultScene::scene() {
    auto* scene = engine::Scene::create();
    if (VSModeResultScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool VSModeResultScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    GameManager* manager = GameManager::sharedManager();

    // The header reads world, dash, level, for example "2-5".
    ResultHeader::addToLayer(
        this, std::to_string(manager->getworld()) + "-" + std::to_string(manager->getlevel()));

    addProfilePhoto(Helper::getP1PhotoIndex(), kLeftX);
    addProfilePhoto(Helper::getP2PhotoIndex(), kRightX);
    Celebration::playBestWithParticles(this);

    // Kept in fields because storeResult builds its keys from them; they must be set before it
    // runs.
    m_world = manager->getworld();
    m_level = manager->getlevel();
    addChild(BGLayer::layerByDefault(), -1000);
    addMenu();
    addScores();
    // Comes after addScores, which fills the two score fields. Called earlier, it would store
    // their previous values as the result.
    storeResult();
    return true;
}

// Player 1 is passed the left position and player 2 the right, matching the order of the scores
// between them. The photos are dimmed to 100 out of 255.
void VSModeResultScene::addProfilePhoto(int index, float x) {
    auto* photo = engine::Sprite::create("ph" + std::to_string(index) + ".png");
    photo->setPosition(x, kPhotoY);
    photo->setOpacity(kPhotoOpacity);
    addChild(photo, kTopZ);
}

void VSModeResultScene::addMenu() {
    using Disabled = PictureButton::Disabled;
    auto* home = PictureButton::create(
        "home.png", [this](engine::MenuItem*) { call_quitItem(); }, Disabled::Grey);
    auto* level = PictureButton::create(
        "level.png", [this](engine::MenuItem*) { call_levelItem(); }, Disabled::Grey);
    auto* restart = PictureButton::create(
        "refresh.png", [this](engine::MenuItem*) { call_restartItem(); }, Disabled::Grey);
    auto* next = PictureButton::create(
        "next.png", [this](engine::MenuItem*) { call_nextItem(); }, Disabled::Grey);
    // Four buttons 100 apart, centred on x 400.
    home->setPosition(250, 140);
    level->setPosition(350, 140);
    restart->setPosition(450, 140);
    next->setPosition(550, 140);

    auto* menu = engine::Menu::create({home, level, restart, next});
    menu->setPosition(0, 0);
    addChild(menu);
}

void VSModeResultScene::addScores() {
    GameManager* manager = GameManager::sharedManager();
    m_leftScore = manager->getleftPlayerScoreForVSMode();
    m_rightScore = manager->getrightPlayerScoreForVSMode();

    // Left score first, so 7 against 5 reads "7 : 5".
    auto* scoreLabel = Helper::createUnlocalizedHugeLabelWithString(
        std::to_string(m_leftScore) + " : " + std::to_string(m_rightScore));
    scoreLabel->setPosition(400, kPhotoY);
    scoreLabel->setOpacity(255);
    Helper::animateWithNode(scoreLabel);
    addChild(scoreLabel);

    // A draw has no winner; nothing else breaks a tie.
    if (m_leftScore == m_rightScore) return;
    engine::Label* winner = Helper::createTextLabelWithString("winner");
    // The word goes below the photo of whoever has more points: at x 120 for 7 : 5, at x 680 for 5
    // : 7.
    winner->setPosition(m_leftScore > m_rightScore ? kLeftX : kRightX, kWinnerY);
    Helper::animateWithNode(winner);
    addChild(winner);
}

void VSModeResultScene::storeResult() {
    // One commit: a crash between the scores and the flags must not keep one of them.
    engine::SettingsStore::Batch batch(engine::SettingsStore::instance());
    // Both scores are handed over together, whoever won and also after a draw.
    Helper::setBestScoreForVSModeWithWorldLevelLScoreRScore(m_world, m_level, m_leftScore,
                                                            m_rightScore);
    engine::SettingsStore& store = engine::SettingsStore::instance();
    // After level 3 this sets "played_vs" for level 3 and, below, "unlocked_vs" for level 4.
    // Finishing is enough; the scores play no part in unlocking.
    store.setBool(Helper::keyWithPrefixWorldLevel("played_vs", m_world, m_level), true);
    if (m_level <= kLastLevelThatUnlocks) {
        store.setBool(Helper::keyWithPrefixWorldLevel("unlocked_vs", m_world, m_level + 1), true);
    }
    // Called while the batch is still open, since batch lives until the function returns.
    store.flush();
}

// The ad waits until the entrance is over, and onExit hides it again, so it is tied to this
// screen's time on stage.
void VSModeResultScene::onEntranceFinished() {
    Layer::onEntranceFinished();
    Helper::showAdBottomNormal();
}

void VSModeResultScene::onExit() {
    Helper::hideAd();
    Layer::onExit();
}

// The back key does the same as the home button, click sound included.
void VSModeResultScene::onBackKey() {
    call_quitItem();
}

void VSModeResultScene::call_quitItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToMainScene();
}

void VSModeResultScene::call_levelItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToLevelSelectionScene();
}

void VSModeResultScene::call_restartItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    // The manager has to be set up again before the game starts, otherwise the new round would
    // begin from the state of the finished one.
    manager->setUp();
    manager->startGame();
}

void VSModeResultScene::call_nextItem() {
    Helper::playEffectButtonClicked();
    // The choice of what follows is left entirely to the manager; this screen does not check
    // whether the level was the last.
    GameManager::sharedManager()->nextLevel();
}
