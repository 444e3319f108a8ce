/*
 * Builds one card of the level grid from the stored flags and results of the current game mode,
 * and starts the level when the card is tapped. initWithWorldLevel reads the stars and flags once,
 * then picks the decoration from them: a score, stars, or a dimmed card with or without a lock.
 * Those values stay fixed afterwards, so a change in the store shows on tiles made later. A tap
 * passes the alert and lock checks before the level goes to the shared GameManager and the loading
 * screen takes over.
 */
#include "Frame.h"

#include <string>

#include "GameManager.h"
#include "Helper.h"
#include "LoadingScene.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/render/texture.h"
#include "engine/storage/settings_store.h"

namespace {
constexpr int kTopZ = 1000;
constexpr int kFlowerZ = 800;
constexpr int kTouchPriority = -1;
constexpr float kBarThickness = 2;
constexpr engine::Color4B kBarColor{255, 255, 255, 150};
constexpr std::uint8_t kDimmedOpacity = 80;
// Level 1 takes 40, 2 takes 230, 3 takes 420, and 4 wraps to index 0, which is why 610 stands
// first.
constexpr float kColumnX[4] = {610, 40, 230, 420};  // by level mod 4
constexpr float kStarX[3] = {30, 75, 120};

struct ModeKeys {
    const char* unlocked;
    const char* played;
};

/// The flag prefixes of the modes that have a level grid.
ModeKeys keysForMode(GameModes mode) {
    switch (mode) {
        case GameModeMM:
            return {"unlocked_mm", "played_mm"};
        case GameModeVS:
            return {"unlocked_vs", "played_vs"};
        // Classic and any mode without a case of its own share these prefixes.
        default:
            return {"unlocked_classic", "played_classic_w_l"};
    }
}

// A flag that was never stored reads as false, so such a level counts as locked and not played.
bool storedFlag(const char* prefix, int world, int level) {
    return engine::SettingsStore::instance().getBool(
        Helper::keyWithPrefixWorldLevel(prefix, world, level), false);
}
}  // namespace

Frame* Frame::frameWithWorldLevel(int world, int level) {
    auto* frame = new Frame();
    if (!frame->initWithWorldLevel(world, level)) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

int Frame::starsWithWorldLevel(int world, int level) {
    switch (GameManager::gameMode()) {
        case GameModeClassic:
            return Helper::getStarForClassicModeWithWorldLevel(world, level);
        case GameModeMM:
            return Helper::getStarForMMModeWithWorldLevel(world, level);
        default:
            return 0;
    }
}

int Frame::starsWithWorld(int world) {
    int stars = 0;
    // Each level is looked up in the current mode, so the sum is 0 in versus.
    for (int level = 1; level <= kLevels; ++level) stars += starsWithWorldLevel(world, level);
    return stars;
}

std::string Frame::scoresText(int left, int right) {
    return std::to_string(left) + " : " + std::to_string(right);
}

bool Frame::initWithWorldLevel(int world, int level) {
    if (!initWithFile("licon.png")) return false;
    setColor(GameManager::sharedManager()->getcolorForFrame());
    m_world = world;
    m_level = level;

    setAnchorPoint({0, 0});
    // Adding 4 and taking the remainder again keeps the index within 0 to 3 even for a negative
    // level: -1 gives 3. Level 6 lands at (230, 40), the second column of the lower row.
    setPosition(kColumnX[((level % 4) + 4) % 4], level <= 4 ? 230 : 40);
    addFrameBars();
    auto* flower = engine::Sprite::create("flowerbig.png");
    flower->setPosition(75, 75);
    flower->setOpacity(100);
    addChild(flower, kFlowerZ);
    engine::Label* number =
        Helper::createUnlocalizedLabelWithString(std::to_string(level), engine::colors::kWhite, 40);
    number->setPosition(20, 130);
    addChild(number, kTopZ);

    const GameModes mode = GameManager::gameMode();
    const ModeKeys keys = keysForMode(mode);
    // Has to be set before addStars runs, since that colours the stars from m_stars.
    m_stars = starsWithWorldLevel(world, level);
    m_unlocked = storedFlag(keys.unlocked, world, level);
    m_played = storedFlag(keys.played, world, level);

    if (m_played && mode == GameModeVS) {
        engine::Label* score = Helper::createUnlocalizedLabelWithString(
            scoresText(Helper::getLeftPlayerScoreWithWorldLevel(world, level),
                       Helper::getRightPlayerScoreWithWorldLevel(world, level)),
            engine::colors::kWhite, 50);
        score->setAnchorPoint({0.5f, 0});
        score->setPosition(75, 0);
        addChild(score, kTopZ);
    } else if (m_played) {
        addStars();
    } else {
        setOpacity(kDimmedOpacity);
        setColor(engine::colors::kGrey);
        if (!m_unlocked) {
            m_lockSprite = engine::Sprite::create("lock.png");
            m_lockSprite->setPosition(120, 30);
            addChild(m_lockSprite, kTopZ);
        }
    }
    registerWithTouchDispatcher();
    return true;
}

// The bars lie just outside the card's edges. On a card 150 wide the top bar runs from x = -2 to
// 152, so it reaches over the side bars and closes the corners.
void Frame::addFrameBars() {
    const float w = contentSize().width;
    const float h = contentSize().height;
    const auto bar = [this](float x, float y, float width, float height) {
        auto* layer = engine::LayerColor::create(kBarColor, width, height);
        layer->setPosition(x, y);
        addChild(layer);
    };
    bar(-kBarThickness, h, w + 2 * kBarThickness, kBarThickness);
    bar(-kBarThickness, -kBarThickness, w + 2 * kBarThickness, kBarThickness);
    bar(-kBarThickness, -kBarThickness, kBarThickness, h + 2 * kBarThickness);
    bar(w, -kBarThickness, kBarThickness, h + 2 * kBarThickness);
}

void Frame::addStars() {
    for (int i = 0; i < 3; ++i) {
        auto* star = engine::Sprite::create("star.png");
        star->setPosition(kStarX[i], 0);
        // With m_stars at 2, the stars at indexes 0 and 1 are yellow and the last is grey.
        star->setColor(i < m_stars ? engine::colors::kYellow : engine::colors::kGrey);
        addChild(star, i + 1);
    }
}

void Frame::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, false);
}

bool Frame::onTouchBegan(engine::Touch* touch) {
    if (!worldBoundingBox().containsPoint(Helper::locationFromTouch(touch))) return false;
    GameManager* manager = GameManager::sharedManager();
    if (manager->getisUnderAlert()) {
        Helper::playEffectButtonClicked();
        return false;
    }
    if (!m_unlocked) {
        Helper::playEffect("warn.mp3");
        return false;
    }
    Helper::playEffectButtonClicked();
    manager->setlevel(m_level);
    // setUp works on the level the manager holds, so setlevel comes first. The world is left as
    // the manager already has it.
    manager->setUp();
    engine::Director::instance().replaceScene(LoadingScene::sceneWithTargetScene(TargetSceneGame));
    return true;
}

// Ends the registration that initWithWorldLevel made, so the dispatcher no longer calls a tile
// that has left the stage.
void Frame::onExit() {
    engine::Director::instance().touchDispatcher().removeDelegate(this);
    Sprite::onExit();
}

void Frame::appendDumpFields(std::string& json) const {
    Sprite::appendDumpFields(json);
    appendTouchArea(json, worldBoundingBox());  // what onTouchBegan tests
}
