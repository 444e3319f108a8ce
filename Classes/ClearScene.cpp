/*
 * Shows a cleared photo and counts the leftover hints into a bonus before the buttons let the
 * player go on. init copies clock, hints and challenge score from the GameManager, builds photo,
 * labels and disabled buttons, and starts the first timer. Step 2 sets a target, step 3 moves
 * towards it frame by frame, and a challenge run may add step 4 for the seconds left. The counting
 * changes the GameManager's own duration or score, so a screen that reads them afterwards gets the
 * value with the bonus.
 */
#include "ClearScene.h"

#include <algorithm>
#include <string>

#include "BGLayer.h"
#include "ClassicOrMMModeResultScene.h"
#include "GameManager.h"
#include "Helper.h"
#include "PictureButton.h"
#include "engine/actions/interval_actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"

namespace {
constexpr int kMenuZ = 10;
constexpr int kScoreZ = 10;
// The frame is a filled white rectangle, so the photo must lie above it; just the 2-point border
// stays visible.
constexpr int kPhotoZ = 2;
constexpr int kFrameZ = 1;
constexpr float kFrameWidth = 2;
constexpr int kTitleSize = 40;
constexpr int kValueSize = 56;
constexpr int kHintBonusSeconds = 20;
constexpr int kHintBonusPoints = 20;
// Divides kHintBonusPoints, so the count lands exactly on its target: one hint takes ten steps of
// 2. A step of 3 would overshoot to 21.
constexpr int kPointsPerStep = 2;
constexpr int kChallengePhotos = 12;
constexpr float kFirstStepDelay = 0.3f;
constexpr float kButtonDelay = 0.1f;
// Once a frame: the scheduler fires a timer at most once per frame.
constexpr float kCountInterval = 0.001f;

// Both modes use the same keys for their steps, which works because one screen runs the steps of
// one mode.
constexpr const char* kStep2Key = "step2";
constexpr const char* kStep3Key = "step3";
constexpr const char* kStep4Key = "step4";
constexpr const char* kButtonKey = "buttonDelayedEnabled";

engine::Label* valueLabel(const std::string& text, float x, float y) {
    engine::Label* label =
        Helper::createUnlocalizedLabelWithString(text, engine::colors::kWhite, kValueSize);
    label->setPosition(x, y);
    return label;
}

void pulse(engine::Node* node) {
    // Labels that the current mode does not show stay null.
    if (!node) return;
    node->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.15f, 1.5f), engine::ScaleTo::create(0.1f, 1.0f)}));
}

// Classic and expert: a hint left takes 20 seconds off the time used.
int durationAfterHintBonus(int duration, int hintsLeft) {
    // The bonus is the same for one hint or several: 50 seconds used become 30. It stops at zero,
    // so 12 become 0 and not -8. init and step 2 both use this function, which keeps the stored
    // result equal to the one counted on screen.
    return hintsLeft > 0 ? std::max(duration - kHintBonusSeconds, 0) : duration;
}

std::string joined(int a, int b, int c) {
    return std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c);
}
}  // namespace

ClearScene* ClearScene::create() {
    return engine::createAutoreleased<ClearScene>();
}

engine::Scene* ClearScene::scene() {
    auto* scene = engine::Scene::create();
    if (ClearScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool ClearScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);

    GameManager* manager = GameManager::sharedManager();
    const int mode = GameManager::gameMode();
    const int world = manager->getworld();
    const int level = manager->getlevel();
    const int image = manager->getimage();
    // These copies must be made before the labels and the first step, which use them. They keep
    // the values from before the bonus, while the counting changes those in the GameManager.
    m_timeLeft = manager->gettimeLimit() - manager->getduration();
    m_hintLeft = manager->gethint();
    m_scoreForChallenge = manager->getscoreForChallengeMode();

    addChild(BGLayer::layerByDefault(), -1000);
    addPhoto(world, level, image);
    addModeLabels(mode, world, level, image);
    addMenu(mode);
    scheduleFirstStep(mode);
    Helper::playEffect("win.mp3");
    // The level's result is known now, before its bonus is counted on screen: a player who
    // leaves here keeps it.
    if ((mode == GameModeClassic || mode == GameModeMM) &&
        manager->getImageAccordingToIndex() == 3) {
        // The GameManager's duration still lacks the bonus, so it is worked out here. With a limit
        // of 200, 90 seconds used and a hint left, this stores 200 - 70 = 130. The counting later
        // brings the duration to the same 70, so the result screen asks for the same 130 and is
        // given this stored result.
        ClassicOrMMModeResultScene::storeLevelResult(
            mode, world, level,
            manager->gettimeLimit() - durationAfterHintBonus(manager->getduration(), m_hintLeft));
    }
    return true;
}

void ClearScene::addPhoto(int world, int level, int image) {
    engine::Sprite* photo =
        Helper::spriteWithEncrptedFile(Helper::photoFileName(world, level, image));
    if (!photo) return;  // already logged; the screen goes on without it
    photo->setPosition(220, 250);
    addChild(photo, kPhotoZ);

    const engine::Size size = photo->contentSize();
    auto* frame =
        engine::LayerColor::create(engine::Color4B{255, 255, 255, 255},
                                   size.width + 2 * kFrameWidth, size.height + 2 * kFrameWidth);
    // The photo is placed by its centre and the frame by its bottom-left corner. A photo 300 wide
    // at x = 220 starts at 70, so its frame starts at 68 and is 304 wide.
    frame->setPosition(photo->position().x - kFrameWidth - size.width / 2,
                       photo->position().y - kFrameWidth - size.height / 2);
    addChild(frame, kFrameZ);
}

void ClearScene::addModeLabels(int mode, int world, int level, int image) {
    GameManager* manager = GameManager::sharedManager();
    const auto addTitle = [this](const std::string& text) {
        engine::Label* title =
            Helper::createUnlocalizedLabelWithString(text, engine::colors::kWhite, kTitleSize);
        // Anchored at the top-left corner, so the title hangs from the top edge of the 480-point
        // screen.
        title->setAnchorPoint({0, 1});
        title->setPosition(50, 480);
        addChild(title);
    };
    const auto addClock = [this](const std::string& text) {
        auto* icon = engine::Sprite::create("clockbig.png");
        icon->setPosition(508, 410);
        addChild(icon);
        m_clockLabel = valueLabel(text, 648, 410);
        addChild(m_clockLabel);
    };
    const auto addHints = [this] {
        auto* icon = engine::Sprite::create("hintbig.png");
        icon->setPosition(508, 290);
        addChild(icon);
        m_hintLabel = valueLabel("X " + std::to_string(m_hintLeft), 648, 290);
        addChild(m_hintLabel);
    };

    switch (mode) {
        case GameModeChallenge:
            addTitle(std::to_string(world) + "-" +
                     std::to_string(manager->getnumImagePlayedInChallengeMode()));
            addClock(std::to_string(m_timeLeft));
            addHints();
            m_scoreLabel = Helper::createUnlocalizedLabelWithString(
                "score " + std::to_string(m_scoreForChallenge), engine::colors::kWhite, kValueSize);
            m_scoreLabel->setPosition(578, 180);
            addChild(m_scoreLabel, kScoreZ);
            break;
        case GameModeVS:
            addTitle(joined(world, level, manager->getImageAccordingToIndex()));
            // Versus shows the time used, where the challenge, classic and expert clocks show the
            // time left.
            addClock(std::to_string(manager->getduration()));
            m_vsScoreLabel =
                valueLabel(std::to_string(manager->getleftPlayerScoreForVSMode()) + " : " +
                               std::to_string(manager->getrightPlayerScoreForVSMode()),
                           578, 290);
            addChild(m_vsScoreLabel);
            break;
        case GameModeEndless:
            // Endless gives no time and creates no hint label, so m_hintLabel stays null.
            addClock("???");
            addTitle(joined(world, level, image));
            break;
        default:  // classic and expert
            addTitle(joined(world, level, manager->getImageAccordingToIndex()));
            addClock(std::to_string(m_timeLeft));
            addHints();
            break;
    }
}

void ClearScene::addMenu(int mode) {
    using Disabled = PictureButton::Disabled;
    m_homeItem = PictureButton::create(
        "home.png", [this](engine::MenuItem*) { call_quitItem(); }, Disabled::Plain);
    m_levelItem = PictureButton::create(
        "level.png", [this](engine::MenuItem*) { call_levelItem(); },
        mode == GameModeEndless ? Disabled::Grey : Disabled::Plain);
    m_restartItem = PictureButton::create(
        "refresh.png", [this](engine::MenuItem*) { call_restartItem(); }, Disabled::Plain);
    m_nextItem = PictureButton::create(
        "next.png", [this](engine::MenuItem*) { call_nextItem(); }, Disabled::Plain);
    m_homeItem->setPosition(448, 70);
    m_levelItem->setPosition(552, 70);
    m_restartItem->setPosition(656, 70);
    m_nextItem->setPosition(760, 70);

    auto* menu = engine::Menu::create({m_homeItem, m_levelItem, m_restartItem, m_nextItem});
    menu->setPosition(0, 0);
    Helper::animateWithNode(menu);
    addChild(menu, kMenuZ);
    // Stays this way until buttonDelayedEnabled, so that next or restart cannot cut off a count
    // that is still changing the GameManager's values. The back key is not blocked.
    buttonSetEnabled(false);
}

void ClearScene::scheduleFirstStep(int mode) {
    const bool classicOrMM = mode == GameModeClassic || mode == GameModeMM;
    if (classicOrMM && m_hintLeft > 0) {
        scheduleOnce(
            kStep2Key, [this] { step2ForClassicOrMMMode(); }, kFirstStepDelay);
    } else if (mode == GameModeChallenge && m_hintLeft > 0) {
        scheduleOnce(
            kStep2Key, [this] { step2ForChallengeMode(); }, kFirstStepDelay);
    } else {
        scheduleButtonDelayedEnabled();
    }
}

void ClearScene::scheduleButtonDelayedEnabled() {
    // Each path through the steps has to end here: directly from scheduleFirstStep, or from step 3
    // or 4 once the count is done. A new path that does not would leave the buttons disabled for
    // good.
    scheduleOnce(
        kButtonKey, [this] { buttonDelayedEnabled(); }, kButtonDelay);
}

void ClearScene::onExit() {
    removeAllChildren(true);
    // Removing the children leaves these pointers without an object they may use. The label
    // updates, pulse and buttonSetEnabled test for null.
    m_nextItem = m_restartItem = m_homeItem = m_levelItem = nullptr;
    m_hintLabel = m_clockLabel = m_scoreLabel = m_vsScoreLabel = nullptr;
    Layer::onExit();
}

void ClearScene::onBackKey() {
    call_quitItem();
}

void ClearScene::step2ForClassicOrMMMode() {
    Helper::playEffect("bonusup.mp3");
    pulse(m_hintLabel);
    // The target is fixed once, before the count starts lowering the duration; worked out again on
    // each frame it would keep moving away.
    m_firstTarget = durationAfterHintBonus(GameManager::sharedManager()->getduration(), m_hintLeft);
    schedule(
        kStep3Key, [this](float) { step3ForClassicOrMMMode(); }, kCountInterval);
}

void ClearScene::step3ForClassicOrMMMode() {
    GameManager* manager = GameManager::sharedManager();
    // From 90 seconds used to a target of 70, twenty calls take off one second each and the
    // twenty-first ends the count. The label shows the time left, so the player sees it rise by
    // 20. If the target equals the duration, the first call ends it.
    if (m_firstTarget < manager->getduration()) {
        manager->setduration(manager->getduration() - 1);
        updateTimeLabelForClassicOrMMMode();
        return;
    }
    unschedule(kStep3Key);
    scheduleButtonDelayedEnabled();
}

void ClearScene::step2ForChallengeMode() {
    Helper::playEffect("bonusup.mp3");
    pulse(m_hintLabel);
    // Here each hint counts, unlike in classic and expert: a score of 100 with 3 hints gives a
    // target of 160, reached in 30 steps.
    m_firstTarget = m_scoreForChallenge + kHintBonusPoints * m_hintLeft;
    schedule(
        kStep3Key, [this](float) { step3ForChallengeMode(); }, kCountInterval);
}

void ClearScene::step3ForChallengeMode() {
    GameManager* manager = GameManager::sharedManager();
    if (manager->getscoreForChallengeMode() < m_firstTarget) {
        manager->setscoreForChallengeMode(manager->getscoreForChallengeMode() + kPointsPerStep);
        updateScoreForChallengeMode();
        return;
    }
    // Stopped before step 4 may start, so the two counts never add to the score in the same frame.
    unschedule(kStep3Key);
    const int timeLeft = manager->gettimeLimit() - manager->getduration();
    // A wrong tap can push the time used past the limit just before the last find; such a
    // run has no seconds to give.
    if (manager->getnumImagePlayedInChallengeMode() == kChallengePhotos && timeLeft > 0) {
        Helper::playEffect("bonusup.mp3");
        pulse(m_clockLabel);
        // The score has just reached the first target, so the seconds go on top: 160 points and 25
        // seconds left give 185.
        m_secondTarget = m_firstTarget + timeLeft;
        schedule(
            kStep4Key, [this](float) { step4ForChallengeMode(); }, kCountInterval);
    } else {
        scheduleButtonDelayedEnabled();
    }
}

void ClearScene::step4ForChallengeMode() {
    GameManager* manager = GameManager::sharedManager();
    if (manager->getscoreForChallengeMode() < m_secondTarget) {
        // Goes up by single points because the seconds left can be an odd number, which steps of 2
        // would overshoot. The clock label keeps its value meanwhile.
        manager->setscoreForChallengeMode(manager->getscoreForChallengeMode() + 1);
        updateScoreForChallengeMode();
        return;
    }
    unschedule(kStep4Key);
    scheduleButtonDelayedEnabled();
}

void ClearScene::buttonDelayedEnabled() {
    buttonSetEnabled(true);
}

void ClearScene::updateTimeLabelForClassicOrMMMode() {
    GameManager* manager = GameManager::sharedManager();
    // Worked out from the GameManager, because m_timeLeft still holds the time from before the
    // bonus.
    if (m_clockLabel)
        m_clockLabel->setString(std::to_string(manager->gettimeLimit() - manager->getduration()));
}

void ClearScene::updateScoreForChallengeMode() {
    if (m_scoreLabel)
        m_scoreLabel->setString(
            "score: " + std::to_string(GameManager::sharedManager()->getscoreForChallengeMode()));
}

void ClearScene::buttonSetEnabled(bool enabled) {
    for (engine::MenuItemSprite* item : {m_homeItem, m_nextItem, m_restartItem, m_levelItem}) {
        if (item) item->setEnabled(enabled);
    }
}

void ClearScene::call_quitItem() {
    // The back key comes through here too, so it also plays the click.
    Helper::playEffectButtonClicked();
    Helper::replaceToMainScene();
}

void ClearScene::call_levelItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToLevelOrWorld();
}

void ClearScene::call_restartItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    manager->setUp();
    manager->startGame();
}

void ClearScene::call_nextItem() {
    Helper::playEffectButtonClicked();
    // The same call after each photo, the level's last one included: which screen follows is
    // decided in the GameManager.
    GameManager::sharedManager()->nextImage();
}
