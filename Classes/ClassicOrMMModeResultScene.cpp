/*
 * Stores a finished level's result and then plays it back as a chain of one-shot timers. init
 * reads world, level and clock from the GameManager, lets storeLevelResult write or recall the
 * result, and copies score, stars and new-best flag into members. From there each step schedules
 * the next: addStar0, one step per star earned, then addNewBest, which enables the buttons.
 * g_lastStored outlives the screen, so a result already stored by the clear screen is looked up
 * here instead of written again.
 */
#include "ClassicOrMMModeResultScene.h"

#include <optional>
#include <string>

#include "BGLayer.h"
#include "Celebration.h"
#include "GameManager.h"
#include "Helper.h"
#include "PictureButton.h"
#include "ResultHeader.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/storage/settings_store.h"

namespace {
constexpr int kFullStarZ = 20;  // 20, 21, 22 from left to right
constexpr int kLastLevelThatUnlocks = 7;
constexpr float kStepDelay = 0.5f;
constexpr engine::Vec2 kStarPositions[3] = {{180, 340}, {400, 340}, {620, 340}};

// Empty and full stars are the same picture, told apart by the tint alone.
engine::Sprite* star(engine::Color3B tint, engine::Vec2 position) {
    auto* sprite = engine::Sprite::create("starbig.png");
    sprite->setColor(tint);
    sprite->setPosition(position);
    return sprite;
}

// The last result stored, so that the screen shows what was stored when its clear screen did it.
std::optional<ClassicOrMMModeResultScene::LevelResult> g_lastStored;

// Flags only ever go from false to true.
void setFlagOnce(const std::string& key) {
    engine::SettingsStore& store = engine::SettingsStore::instance();
    // A flag that is already true is not written again when a level is replayed.
    if (!store.getBool(key, false)) store.setBool(key, true);
}
}  // namespace

ClassicOrMMModeResultScene* ClassicOrMMModeResultScene::create() {
    return engine::createAutoreleased<ClassicOrMMModeResultScene>();
}

engine::Scene* ClassicOrMMModeResultScene::scene() {
    auto* scene = engine::Scene::create();
    if (ClassicOrMMModeResultScene* layer = create()) scene->addChild(layer);
    return scene;
}

int ClassicOrMMModeResultScene::starsForScore(int secondsLeft) {
    // Tested from the top down, so each line needs just its lower bound: 95 fails the first test,
    // passes the second and gives 2. A clock past its limit is negative and falls through to 0.
    if (secondsLeft > 120) return 3;
    if (secondsLeft > 80) return 2;
    if (secondsLeft > 40) return 1;
    return 0;
}

bool ClassicOrMMModeResultScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    GameManager* manager = GameManager::sharedManager();

    ResultHeader::addToLayer(
        this, std::to_string(manager->getworld()) + "-" + std::to_string(manager->getlevel()));

    m_newBest = false;
    m_shownStars = 0;
    // The z-order keeps the background behind the header, which was added before it.
    addChild(BGLayer::layerByDefault(), -1000);
    for (engine::Vec2 position : kStarPositions) addChild(star(engine::colors::kGrey, position));
    addMenu();

    m_world = manager->getworld();
    m_level = manager->getlevel();
    // After the clear screen the duration already has the hint bonus counted off, so this gives
    // the seconds stored there and the stored answer comes back.
    const LevelResult result = storeLevelResult(GameManager::gameMode(), m_world, m_level,
                                                manager->gettimeLimit() - manager->getduration());
    m_score = result.secondsLeft;
    m_earnedStars = result.stars;
    m_newBest = result.newBest;
    scheduleOnce(
        "addStar0", [this] { addStar0(); }, kStepDelay);
    return true;
}

void ClassicOrMMModeResultScene::addMenu() {
    using Disabled = PictureButton::Disabled;
    m_homeItem = PictureButton::create(
        "home.png", [this](engine::MenuItem*) { call_quitItem(); }, Disabled::Grey);
    m_levelItem = PictureButton::create(
        "level.png", [this](engine::MenuItem*) { call_levelItem(); }, Disabled::Grey);
    m_restartItem = PictureButton::create(
        "refresh.png", [this](engine::MenuItem*) { call_restartItem(); }, Disabled::Grey);
    m_nextItem = PictureButton::create(
        "next.png", [this](engine::MenuItem*) { call_nextItem(); }, Disabled::Grey);
    m_homeItem->setPosition(250, 140);
    m_levelItem->setPosition(350, 140);
    m_restartItem->setPosition(450, 140);
    m_nextItem->setPosition(550, 140);

    auto* menu = engine::Menu::create({m_homeItem, m_levelItem, m_restartItem, m_nextItem});
    menu->setPosition(0, 0);
    addChild(menu);
    Helper::animateWithNode(menu);
    // Blocks the buttons until addNewBest. The back key does not go through the menu and keeps
    // working.
    buttonSetDisabled();
}

ClassicOrMMModeResultScene::LevelResult ClassicOrMMModeResultScene::storeLevelResult(
    int mode, int world, int level, int secondsLeft) {
    // Without this the second call would compare the score with the best it had itself just
    // stored, and the new best would be lost before the result screen could celebrate it.
    if (g_lastStored && g_lastStored->mode == mode && g_lastStored->world == world &&
        g_lastStored->level == level && g_lastStored->secondsLeft == secondsLeft) {
        return *g_lastStored;
    }
    LevelResult result{mode, world, level, secondsLeft, starsForScore(secondsLeft), false};
    engine::SettingsStore& store = engine::SettingsStore::instance();
    {
        // One commit: a crash between the best score and the stars must not keep one of them.
        engine::SettingsStore::Batch batch(store);
        // A mode other than GameModeMM is stored under the classic keys, so callers must pass
        // classic or expert.
        const bool expert = mode == GameModeMM;
        // The prefixes are part of the saved keys: with a changed prefix, progress stored earlier
        // would no longer be found.
        setFlagOnce(Helper::keyWithPrefixWorldLevel(expert ? "played_mm" : "played_classic_w_l",
                                                    world, level));
        // Finishing is enough, even with 0 stars. Level 3 unlocks level 4, level 7 unlocks level
        // 8, and level 8 unlocks nothing.
        if (level <= kLastLevelThatUnlocks) {
            setFlagOnce(Helper::keyWithPrefixWorldLevel(expert ? "unlocked_mm" : "unlocked_classic",
                                                        world, level + 1));
        }
        if (expert) {
            result.newBest =
                Helper::setBestScoreForMMModeWithWorldLevelStar(world, level, secondsLeft);
            Helper::setStarForMMModeWithWorldLevelStar(world, level, result.stars);
        } else {
            result.newBest =
                Helper::setBestScoreForClassicModeWithWorldLevelStar(world, level, secondsLeft);
            Helper::setStarForClassicModeWithWorldLevelStar(world, level, result.stars);
        }
    }
    store.flush();
    // Remembered last, when newBest has been filled in. One result is kept; the next different one
    // replaces it.
    g_lastStored = result;
    return result;
}

void ClassicOrMMModeResultScene::onEntranceFinished() {
    Layer::onEntranceFinished();
    Helper::showAdBottomNormal();
}

void ClassicOrMMModeResultScene::onExit() {
    Helper::hideAd();
    removeAllChildren(true);
    // The pointers do not own the buttons, which were just removed with the menu;
    // setButtonsEnabled skips null ones.
    m_restartItem = m_homeItem = m_nextItem = m_levelItem = nullptr;
    Layer::onExit();
}

void ClassicOrMMModeResultScene::onBackKey() {
    call_quitItem();
}

void ClassicOrMMModeResultScene::addStar0() {
    // Shows nothing itself: it is the pause before the first star, or before addNewBest when no
    // star was earned.
    scheduleNextStep();
}

void ClassicOrMMModeResultScene::addStar1() {
    addFullStar(0);
    scheduleNextStep();
}

void ClassicOrMMModeResultScene::addStar2() {
    addFullStar(1);
    scheduleNextStep();
}

void ClassicOrMMModeResultScene::addStar3() {
    addFullStar(2);
    // Three stars are the maximum, so the third goes straight on to addNewBest without asking
    // scheduleNextStep.
    scheduleOnce(
        "addNewBest", [this] { addNewBest(); }, kStepDelay);
}

void ClassicOrMMModeResultScene::addFullStar(int index) {
    engine::Sprite* full = star(engine::colors::kYellow, kStarPositions[index]);
    addChild(full, kFullStarZ + index);
    Helper::animateWithNode(full);
    Helper::playEffect("turnpage.mp3");
}

void ClassicOrMMModeResultScene::scheduleNextStep() {
    // With 2 stars earned, addStar0 raises the counter to 1 and schedules addStar1, which raises
    // it to 2 and schedules addStar2; that finds 2 >= 2 and schedules addNewBest. Counted from
    // init, the steps run at 0.5, 1.0, 1.5 and 2.0 s.
    if (m_shownStars >= m_earnedStars) {
        scheduleOnce(
            "addNewBest", [this] { addNewBest(); }, kStepDelay);
        return;
    }
    // Counts a star when its step is scheduled, half a second before it appears.
    ++m_shownStars;
    using Step = void (ClassicOrMMModeResultScene::*)();
    static constexpr Step kSteps[] = {&ClassicOrMMModeResultScene::addStar1,
                                      &ClassicOrMMModeResultScene::addStar2,
                                      &ClassicOrMMModeResultScene::addStar3};
    // The counter is 1 to 3 here, because starsForScore gives at most 3, so the index stays within
    // the table.
    const Step step = kSteps[m_shownStars - 1];
    scheduleOnce(
        "addStar" + std::to_string(m_shownStars), [this, step] { (this->*step)(); }, kStepDelay);
}

void ClassicOrMMModeResultScene::addNewBest() {
    if (m_newBest) Celebration::showNewBest(this);
    // Runs with or without a new best, since this is the one place that makes the buttons work.
    buttonSetEnabled();
}

void ClassicOrMMModeResultScene::buttonSetEnabled() {
    setButtonsEnabled(true);
}

void ClassicOrMMModeResultScene::buttonSetDisabled() {
    setButtonsEnabled(false);
}

void ClassicOrMMModeResultScene::setButtonsEnabled(bool enabled) {
    for (engine::MenuItemSprite* item : {m_nextItem, m_restartItem, m_homeItem, m_levelItem}) {
        if (item) item->setEnabled(enabled);
    }
}

void ClassicOrMMModeResultScene::call_restartItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    manager->setUp();
    manager->startGame();
}

void ClassicOrMMModeResultScene::call_quitItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToMainScene();
}

void ClassicOrMMModeResultScene::call_nextItem() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->nextLevel();
}

void ClassicOrMMModeResultScene::call_levelItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToLevelOrWorld();
}
