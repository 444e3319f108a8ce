/*
 * Builds the screen where two players choose their profile photos, and keeps each choice in step
 * with the store and the sprite shown. init() reads both stored indices, then adds photos, arrows
 * and the two navigation items. All four arrows end in one shared handler, which steps the index,
 * stores it and replaces that player's sprite. Since each step is stored at once, leaving the
 * screen in either direction has nothing left to save.
 */
#include "VSConfigScene.h"

#include <string>

#include "BGLayer.h"
#include "Helper.h"
#include "PSModalAlert.h"
#include "PictureButton.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_label.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"

namespace {
// Photos, arrows and texts share the top layer. The large mark at 800 lies behind them and in
// front of the background at -1000.
constexpr int kTopZ = 1000;
constexpr int kMarkZ = 800;
constexpr int kPhotoCount = 30;
constexpr float kPhotoY = 250;
constexpr float kP1PhotoX = 200;
constexpr float kP2PhotoX = 600;
// The arrows stand this far left and right of their player's photo.
constexpr float kArrowOffset = 120;
constexpr std::uint8_t kMarkOpacity = 30;

// The index goes into the file name unchecked; keeping it within 1 to kPhotoCount is left to the
// arrow handler.
engine::Sprite* profilePhoto(int index) {
    return engine::Sprite::create("ph" + std::to_string(index) + ".png");
}

engine::Label* whiteLabel(const std::string& key, int size, float x, float y) {
    engine::Label* label =
        Helper::createLocalizedLabelWithString(key, engine::colors::kWhite, size);
    label->setPosition(x, y);
    return label;
}
}  // namespace

VSConfigScene* VSConfigScene::create() {
    return engine::createAutoreleased<VSConfigScene>();
}

engine::Scene* VSConfigScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be built, the caller still receives a scene, just an empty one.
    if (VSConfigScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool VSConfigScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    addChild(BGLayer::layerByDefault(), -1000);

    addChild(whiteLabel("player 1", 60, kP1PhotoX, 375), kTopZ);
    addChild(whiteLabel("player 2", 60, kP2PhotoX, 375), kTopZ);

    // Both indices have to be read before the photos are added, because addP1Photo and addP2Photo
    // take the picture number from these fields.
    m_p1PhotoIndex = Helper::getP1PhotoIndex();
    m_p2PhotoIndex = Helper::getP2PhotoIndex();
    addP1Photo();
    addP2Photo();

    // Makes one arrow that calls the given member function when pressed. It keeps a plain pointer
    // to the layer, which fits because the arrows are placed in a menu that is a child of that
    // same layer.
    const auto arrow = [](const char* picture, float x, void (VSConfigScene::*pressed)(),
                          VSConfigScene* self) {
        engine::MenuItemSprite* item = PictureButton::create(
            picture, [self, pressed](engine::MenuItem*) { (self->*pressed)(); });
        item->setPosition(x, kPhotoY);
        return item;
    };
    // Each arrow stands 120 from its photo's centre: 80 and 320 for player 1, 480 and 720 for
    // player 2.
    engine::MenuItemSprite* p1Left = arrow("leftarrow.png", kP1PhotoX - kArrowOffset,
                                           &VSConfigScene::buttonClickedWithP1Left, this);
    engine::MenuItemSprite* p1Right = arrow("rightarrow.png", kP1PhotoX + kArrowOffset,
                                            &VSConfigScene::buttonClickedWithP1Right, this);
    engine::MenuItemSprite* p2Left = arrow("leftarrow.png", kP2PhotoX - kArrowOffset,
                                           &VSConfigScene::buttonClickedWithP2Left, this);
    engine::MenuItemSprite* p2Right = arrow("rightarrow.png", kP2PhotoX + kArrowOffset,
                                            &VSConfigScene::buttonClickedWithP2Right, this);
    // Left and right arrows get opposite animations, so each pair moves symmetrically about its
    // photo.
    Helper::animateLeftRightWithNode(p1Left);
    Helper::animateRightLeftWithNode(p1Right);
    Helper::animateLeftRightWithNode(p2Left);
    Helper::animateRightLeftWithNode(p2Right);
    engine::Menu* arrows = engine::Menu::create({p1Left, p1Right, p2Left, p2Right});
    // With the menu at the origin, item positions are the same as layer coordinates.
    arrows->setPosition(0, 0);
    addChild(arrows, kTopZ);

    addChild(whiteLabel("select a profile photo", 20, kP1PhotoX, 137), kTopZ);
    addChild(whiteLabel("select a profile photo", 20, kP2PhotoX, 137), kTopZ);

    engine::Label* mark =
        Helper::createUnlocalizedLabelWithString("VS", engine::colors::kWhite, 400);
    mark->setOpacity(kMarkOpacity);
    // Halfway between the photos at 200 and 600. An opacity of 30 out of 255 leaves it as a faint
    // backdrop.
    mark->setPosition(400, kPhotoY);
    addChild(mark, kMarkZ);

    engine::MenuItemSprite* back =
        PictureButton::create("back.png", [this](engine::MenuItem*) { call_backItem(); });
    back->setPosition(34, 446);
    auto* play = engine::MenuItemLabel::create(
        Helper::createLocalizedLabelWithString("let's rock!", engine::colors::kWhite, 70),
        [this](engine::MenuItem*) { call_playItem(); });
    play->setPosition(400, 62);
    Helper::animateWithNode(play);
    engine::Menu* menu = engine::Menu::create({back, play});
    menu->setPosition(0, 0);
    addChild(menu, kTopZ);
    return true;
}

void VSConfigScene::addP1Photo() {
    // Overwrites the pointer without removing a previous sprite, so on a change the caller has to
    // take the old one off the layer first.
    m_p1Photo = profilePhoto(m_p1PhotoIndex);
    m_p1Photo->setPosition(kP1PhotoX, kPhotoY);
    addChild(m_p1Photo, kTopZ);
}

void VSConfigScene::addP2Photo() {
    m_p2Photo = profilePhoto(m_p2PhotoIndex);
    m_p2Photo->setPosition(kP2PhotoX, kPhotoY);
    addChild(m_p2Photo, kTopZ);
}

void VSConfigScene::onEntranceFinished() {
    // Cleared on every entrance, so a flag left from an earlier stay cannot hold back the alert.
    m_isAlertOpen = false;
    Layer::onEntranceFinished();
    // Asking marks the first visit, so the alert shows once in the installation's life.
    if (Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnVS() || m_isAlertOpen) return;
    // Stays set until the alert's button calls call_alert_just_play_effect or the screen is left.
    m_isAlertOpen = true;
    PSModalAlert::PSModalAlertShowAlert(
        Helper::getLocalizedStringWithString("choose your profile photos and let's rock!"), this,
        Helper::getLocalizedStringWithString("ok"), this,
        psSelector(&VSConfigScene::call_alert_just_play_effect), "", nullptr, nullptr);
}

void VSConfigScene::onExit() {
    m_isAlertOpen = false;
    Layer::onExit();
}

void VSConfigScene::onBackKey() {
    call_backItem();
}

void VSConfigScene::buttonClickedWithP1Left() {
    buttonClickedWithP1YesP2NoAndLeftYesRightNo(true, true);
}

void VSConfigScene::buttonClickedWithP1Right() {
    buttonClickedWithP1YesP2NoAndLeftYesRightNo(true, false);
}

void VSConfigScene::buttonClickedWithP2Left() {
    buttonClickedWithP1YesP2NoAndLeftYesRightNo(false, true);
}

void VSConfigScene::buttonClickedWithP2Right() {
    buttonClickedWithP1YesP2NoAndLeftYesRightNo(false, false);
}

void VSConfigScene::buttonClickedWithP1YesP2NoAndLeftYesRightNo(bool isPlayer1, bool isLeft) {
    Helper::playEffectButtonClicked();
    // A reference to the chosen player's field, so the assignments below change the member itself
    // and the photo added afterwards uses the new number.
    int& index = isPlayer1 ? m_p1PhotoIndex : m_p2PhotoIndex;
    // A stored index off the ring (a damaged store) comes back onto it at the wrapping end.
    const bool offRing = index < 1 || index > kPhotoCount;
    if (isLeft) {
        // Left from 5 gives 4, and left from 1 wraps to 30. A stray 0 or 31 also becomes 30.
        index = index == 1 || offRing ? kPhotoCount : index - 1;
    } else {
        // Right from 5 gives 6, and right from 30 wraps to 1, as does any stray value.
        index = index == kPhotoCount || offRing ? 1 : index + 1;
    }
    if (isPlayer1) {
        Helper::setP1PhotoIndex(index);
        // The old sprite has to go while m_p1Photo still points to it; after addP1Photo the
        // pointer is the new one and the old picture would remain on the layer.
        removeChild(m_p1Photo, true);
        addP1Photo();
    } else {
        // Same order as for player 1: store, remove, add. The other player's photo and index are
        // untouched.
        Helper::setP2PhotoIndex(index);
        removeChild(m_p2Photo, true);
        addP2Photo();
    }
}

void VSConfigScene::call_playItem() {
    Helper::playEffectButtonClicked();
    // The first argument gives the direction: true for going on, false in call_backItem for
    // returning.
    Helper::replaceRootToSubWithTargetScene(true, TargetSceneWorldSelection);
}

void VSConfigScene::call_backItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceRootToSubWithTargetScene(false, TargetSceneGameSelection);
}

// Runs when the alert's button is pressed. It only plays the click and releases the guard; the
// player stays on this screen.
void VSConfigScene::call_alert_just_play_effect() {
    Helper::playEffectButtonClicked();
    m_isAlertOpen = false;
}
