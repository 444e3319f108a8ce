/*
 * Builds the level grid for the package held by the game manager and handles leaving it. The
 * header depends on the game mode, while title and tiles depend on the package number alone. Once
 * the entrance has finished, a flag in the game manager decides whether an alert suggests other
 * modes. The shared isUnderAlert flag is raised with that alert and lowered by either of its
 * buttons or on exit, so it can't stay set after the screen is gone.
 */
#include "LevelSelectionScene.h"

#include <string>

#include "BGLayer.h"
#include "Frame.h"
#include "GameManager.h"
#include "Helper.h"
#include "PSModalAlert.h"
#include "PictureButton.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"

namespace {
constexpr int kTopZ = 1000;

constexpr float kHeaderY = 430;

void flyInAt(engine::Node* layer, engine::Node* node, float x) {
    node->setPosition(x, kHeaderY);
    layer->addChild(node, kTopZ);
    Helper::animateWithNode(node);
}
}  // namespace

LevelSelectionScene* LevelSelectionScene::create() {
    return engine::createAutoreleased<LevelSelectionScene>();
}

engine::Scene* LevelSelectionScene::scene() {
    auto* scene = engine::Scene::create();
    // If the layer can't be made, the scene is still returned, just empty, so callers get a scene
    // to run.
    if (LevelSelectionScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool LevelSelectionScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    GameManager* manager = GameManager::sharedManager();
    const int world = manager->getworld();
    addHeader(world);
    // Each visit gives the grid one new colour.
    manager->setcolorForFrame(Helper::getRandomColor3B());

    engine::Label* title =
        Helper::createUnlocalizedHugeLabelWithString("no." + std::to_string(world));
    // Anchored by its top-right corner, so longer package numbers grow to the left and stay clear
    // of the right edge.
    title->setAnchorPoint({1, 1});
    title->setPosition(800, 500);
    addChild(title, kTopZ);
    addChild(BGLayer::layerByDefault(), -1000);

    auto* back = PictureButton::create("back.png", [this](engine::MenuItem*) { call_backItem(); });
    back->setPosition(34, 446);
    auto* menu = engine::Menu::create({back});
    menu->setPosition(0, 0);
    addChild(menu);

    for (int level = 1; level <= Frame::kLevels; ++level) {
        Frame* tile = Frame::frameWithWorldLevel(world, level);
        // Level 1 goes into slot 0. A tile that couldn't be made leaves nullptr there, which
        // frame() then answers for a valid level, so callers must check even within 1 to 8.
        m_frames[std::size_t(level - 1)] = tile;
        if (tile) addChild(tile);
    }
    return true;
}

void LevelSelectionScene::addHeaderToLayer(engine::Node* layer, const std::string& text,
                                           bool withStar) {
    engine::Label* label = Helper::createTextLabelWithString(text);
    label->setAnchorPoint({0, 0.5f});
    // The label is anchored at its left edge, so 230 leaves room for the star centred at 160;
    // without a star the text begins at 160 itself.
    flyInAt(layer, label, withStar ? 230 : 160);
    if (withStar) flyInAt(layer, engine::Sprite::create("star.png"), 160);
}

void LevelSelectionScene::addHeader(int world) {
    const GameModes mode = GameManager::gameMode();
    if (mode == GameModeClassic || mode == GameModeMM) {
        // The total of 24 is eight levels with three stars each.
        addHeaderToLayer(this, std::to_string(Frame::starsWithWorld(world)) + "/24", true);
    } else if (mode == GameModeVS) {
        addHeaderToLayer(this,
                         Frame::scoresText(Helper::getLeftPlayerScoreWithWorld(world),
                                           Helper::getRightPlayerScoreWithWorld(world)),
                         false);
    }
}

Frame* LevelSelectionScene::frame(int level) const {
    if (level < 1 || level > Frame::kLevels) return nullptr;
    return m_frames[std::size_t(level - 1)];
}

void LevelSelectionScene::onEntranceFinished() {
    Layer::onEntranceFinished();
    GameManager* manager = GameManager::sharedManager();
    // Cleared first so that a visit without an alert starts with the flag down, then raised again
    // below if the alert is due.
    manager->setisUnderAlert(false);
    if (!manager->getisLastLevelOfLastWorldForAlert()) return;
    manager->setisUnderAlert(true);
    PSModalAlert::PSModalAlertShowAlert(
        Helper::getLocalizedStringWithString(
            "don't delete me! update coming soon! how about trying other game modes?"),
        this, Helper::getLocalizedStringWithString("cancel"), this,
        psSelector(&LevelSelectionScene::call_alert_dont_delete_me_left),
        Helper::getLocalizedStringWithString("other modes"), this,
        psSelector(&LevelSelectionScene::call_alert_dont_delete_me_right));
    // Clearing the request is what makes the suggestion appear once; otherwise every later
    // entrance would show it again.
    manager->setisLastLevelOfLastWorldForAlert(false);
}

void LevelSelectionScene::onExit() {
    // Covers leaving while the alert is still open, when neither of its buttons has lowered the
    // flag.
    GameManager::sharedManager()->setisUnderAlert(false);
    Layer::onExit();
}

void LevelSelectionScene::onBackKey() {
    // Shares the button's handler, so the key gives the same click and the same slide from the
    // left.
    call_backItem();
}

void LevelSelectionScene::call_backItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceRootToSubWithTargetScene(false, TargetSceneWorldSelection);
}

void LevelSelectionScene::call_alert_dont_delete_me_left() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->setisUnderAlert(false);
}

void LevelSelectionScene::call_alert_dont_delete_me_right() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->setisUnderAlert(false);
    // Leads to the choice of game modes, whereas the left button just closes the matter and stays
    // on the grid.
    Helper::replaceOtherKindWithTargetScene(TargetSceneGameSelection);
}
