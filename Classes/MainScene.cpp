/*
 * Builds the title screen in init() and turns each tap into a scene change, an opened link, an
 * alert or a switch of the sound. Two pieces of state live in the game manager, not here. Its
 * alert flag is raised before an alert is shown and lowered by whichever alert callback runs, so
 * the back key and the credit item cannot stack a second alert. Its sound flag decides the tint of
 * the sound switch, which has to be refreshed after every change. The framed photo and the text
 * items are static helpers that work without a MainScene object.
 */
#include "MainScene.h"

#include "BGLayer.h"
#include "ColorLayer.h"
#include "GameManager.h"
#include "Helper.h"
#include "PSModalAlert.h"
#include "PackIndex.h"
#include "PictureButton.h"
#include "corvana/settings.h"
#include "engine/audio/audio.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_label.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/menu_item_toggle.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/render/texture.h"

namespace {
constexpr float kPhotoSide = 350;
constexpr engine::Vec2 kPhotoCorner{64, 66};
constexpr float kFrameSide = 354;
constexpr engine::Vec2 kFrameCorner{62, 64};
constexpr float kTextItemX = 468;
constexpr float kTopRowY = 450;
constexpr int kTopZ = 1000;

// Wraps a member function pointer in the callback a menu item expects and drops the item argument.
// The scene is captured as a plain pointer, so it has to outlive the button; the callers here put
// the button in a menu that is a child of that same scene.
engine::MenuItemSprite* linkButton(const char* picture, float x, void (MainScene::*call)(),
                                   MainScene* scene) {
    auto* button =
        PictureButton::create(picture, [scene, call](engine::MenuItem*) { (scene->*call)(); });
    button->setPosition(x, kTopRowY);
    return button;
}
}  // namespace

MainScene* MainScene::create() {
    return engine::createAutoreleased<MainScene>();
}

engine::Scene* MainScene::scene() {
    auto* scene = engine::Scene::create();
    // The engine scene is returned even when the layer could not be made; it is then empty.
    if (MainScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool MainScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    addSoundNMusicStuff();
    addChild(ColorLayer::create(), kTopZ);
    addFramedPhotoToLayer(this);
    addChild(BGLayer::layerByDefault(), -1000);

    // With the menu itself at (0, 0), the y values passed here are positions on the screen. The
    // four rows are 93 apart, from 380 down to 101.
    auto* menu =
        engine::Menu::create({textItem("play", 380, [this] { call_playItem(); }),
                              textItem("photo album", 287, [this] { call_slideItem(); }),
                              textItem("more games", 194, [this] { call_moreGamesItem(); }),
                              textItem("credit", 101, [this] { call_creditItem(); })});
    menu->setPosition(0, 0);
    addChild(menu, 0);
    Helper::animateWithNode(menu);
    return true;
}

void MainScene::addFramedPhotoToLayer(engine::Node* layer) {
    GameManager* manager = GameManager::sharedManager();
    engine::Sprite* photo = Helper::spriteWithEncrptedFile(
        Helper::photoFileName(manager->getworld(), manager->getlevel(), manager->getimage()));
    // A photo that cannot be made leaves the frame empty.
    if (!photo) photo = engine::Sprite::create();
    photo->setAnchorPoint(engine::Vec2(0, 0));
    const engine::Size size = photo->contentSize();
    if (size.width > 0 && size.height > 0) {
        photo->setScaleX(kPhotoSide / size.width);
        photo->setScaleY(kPhotoSide / size.height);
    }
    photo->setPosition(kPhotoCorner);
    layer->addChild(photo, 800);

    // The frame is a full white square one z step below the photo. It starts 2 points further left
    // and lower and is 4 points larger, ending at 62 + 354 = 416 where the photo ends at 64 + 350
    // = 414, so an even edge of 2 shows.
    auto* frame =
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), kFrameSide, kFrameSide);
    frame->setPosition(kFrameCorner);
    layer->addChild(frame, 799);
}

// The callback is moved into the item's closure, so the item keeps it alive and callers can pass a
// lambda without a menu item parameter.
engine::MenuItemLabel* MainScene::textItem(const std::string& text, float y,
                                           std::function<void()> callback) {
    auto* item = engine::MenuItemLabel::create(
        Helper::createItemLabelWithString(text),
        [callback = std::move(callback)](engine::MenuItem*) { callback(); });
    item->setAnchorPoint(engine::Vec2(0, 0.5f));
    item->setPosition(kTextItemX, y);
    return item;
}

void MainScene::addSoundNMusicStuff() {
    auto* social = engine::Menu::create();
    // The row is shared with the mail button at 630 and the sound switch at 720. Three links
    // continue their spacing of 90 leftwards; the two links of the other branch stand 120 apart. A
    // new button has to fit between these fixed positions.
    if (Helper::isSimplifiedChinese()) {
        social->addChild(
            linkButton(corvana::format::kRenrenPicture, 420, &MainScene::call_rrItem, this));
        social->addChild(
            linkButton(corvana::format::kWeiboPicture, 540, &MainScene::call_weiboItem, this));
    } else {
        social->addChild(
            linkButton(corvana::format::kFacebookPicture, 360, &MainScene::call_fbItem, this));
        social->addChild(
            linkButton(corvana::format::kTwitterPicture, 450, &MainScene::call_ttItem, this));
        social->addChild(
            linkButton(corvana::format::kGooglePicture, 540, &MainScene::call_ggItem, this));
    }
    social->setPosition(0, 0);
    addChild(social, kTopZ);

    // Four separate sprites of one picture are needed, a normal and a selected one for each of the
    // two switch states, because a node can have only one parent.
    for (engine::Sprite*& sprite : m_musicSprites)
        sprite = engine::Sprite::create(corvana::format::kMusicPicture);
    auto* soundOn = engine::MenuItemSprite::create(m_musicSprites[0], m_musicSprites[1]);
    auto* soundOff = engine::MenuItemSprite::create(m_musicSprites[2], m_musicSprites[3]);
    auto* soundSwitch = engine::MenuItemToggle::create(
        [this](engine::MenuItem*) { call_musicItem(); }, {soundOn, soundOff});
    soundSwitch->setPosition(720, kTopRowY);
    // Comes after the sprites are created, since it writes through all four pointers, and gives
    // the switch the right look for a sound setting made earlier.
    tintSoundSwitch();

    auto* menu = engine::Menu::create(
        {linkButton(corvana::format::kMailPicture, 630, &MainScene::call_mailItem, this),
         soundSwitch});
    menu->setPosition(0, 0);
    addChild(menu, kTopZ);
}

// All four sprites get the same tint, so the look follows the manager's flag and does not depend
// on which of the toggle's two items is selected.
void MainScene::tintSoundSwitch() {
    const engine::Color3B tint = GameManager::sharedManager()->getsoundEnabled()
                                     ? engine::colors::kWhite
                                     : engine::colors::kGrey;
    for (engine::Sprite* sprite : m_musicSprites) sprite->setColor(tint);
}

void MainScene::onEntranceFinished() {
    // A flag left raised would make onBackKey() and call_creditItem() return early each time, so
    // it is lowered on entering as well as on leaving.
    GameManager::sharedManager()->setisUnderAlert(false);
    Layer::onEntranceFinished();
    // Marks the first run; the main menu has no first-time message.
    Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnForMainScene();
}

void MainScene::onExit() {
    GameManager::sharedManager()->setisUnderAlert(false);
    Layer::onExit();
}

void MainScene::onBackKey() {
    GameManager* manager = GameManager::sharedManager();
    // While an alert is up the back key does nothing; it neither closes the alert nor opens
    // another.
    if (manager->getisUnderAlert()) return;
    // Raised before the alert is shown and lowered in both answers, call_alert_quit_left() for yes
    // and call_alert_quit_right() for no. An answer that skipped this would block the next alert.
    manager->setisUnderAlert(true);
    PSModalAlert::PSModalAlertShowAlert(
        Helper::getLocalizedStringWithString("are you sure you want to quit?"), this,
        Helper::getLocalizedStringWithString("yes"), this,
        psSelector(&MainScene::call_alert_quit_left), Helper::getLocalizedStringWithString("no"),
        this, psSelector(&MainScene::call_alert_quit_right));
}

void MainScene::call_playItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceRootToSubWithTargetScene(true, TargetSceneGameSelection);
}

void MainScene::call_slideItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceRootToSubWithTargetScene(true, TargetSceneSlideShow);
}

void MainScene::call_moreGamesItem() {
    Helper::playEffectButtonClicked();
    Helper::openURL(Helper::isChinese() ? corvana::settings::kUrlMoreGamesZh
                                        : corvana::settings::kUrlMoreGames);
}

void MainScene::call_creditItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    // Checked after the click sound, so a tap during an alert is heard but opens nothing.
    if (manager->getisUnderAlert()) return;
    manager->setisUnderAlert(true);
    PSModalAlert::PSModalAlertShowAlert(
        Helper::getLocalizedStringWithString(
            "game concept, programming, and art-\nBrennick\nspecial thanks-\nyou, for supporting "
            "me"),
        this, Helper::getLocalizedStringWithString("ok"), this,
        psSelector(&MainScene::call_alert_credit_left), "", nullptr, nullptr);
}

void MainScene::call_rrItem() {
    Helper::playEffectButtonClicked();
    Helper::openURL(corvana::settings::kUrlRenren);
}

void MainScene::call_weiboItem() {
    Helper::playEffectButtonClicked();
    Helper::openURL(corvana::settings::kUrlWeibo);
}

void MainScene::call_fbItem() {
    Helper::playEffectButtonClicked();
    Helper::openURL(corvana::settings::kUrlFacebook);
}

void MainScene::call_ttItem() {
    Helper::playEffectButtonClicked();
    Helper::openURL(corvana::settings::kUrlTwitter);
}

void MainScene::call_ggItem() {
    Helper::playEffectButtonClicked();
    Helper::openURL(corvana::settings::kUrlGoogle);
}

void MainScene::call_mailItem() {
    Helper::playEffectButtonClicked();
    Helper::openURL(corvana::settings::kUrlMail);
}

// The new state is derived from the manager's flag and not from the toggle's selected item. The
// tint comes last because tintSoundSwitch() reads the flag that either branch has just changed.
void MainScene::call_musicItem() {
    GameManager* manager = GameManager::sharedManager();
    engine::Audio& audio = engine::Audio::instance();
    if (manager->getsoundEnabled()) {
        // Silence at once, and no click to announce it.
        manager->setsoundEnabled(false);
        audio.stopMusic();
        audio.stopAllEffects();
    } else {
        // The flag goes up before the click is played, so the click already belongs to the
        // switched-on state.
        manager->setsoundEnabled(true);
        Helper::playEffectButtonClicked();
    }
    tintSoundSwitch();
}

void MainScene::call_alert_quit_left() {
    Helper::playEffectButtonClicked();
    // The flag is lowered before the director is told to end, so the manager is not left in the
    // alert state.
    GameManager::sharedManager()->setisUnderAlert(false);
    engine::Director::instance().end();
}

void MainScene::call_alert_quit_right() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->setisUnderAlert(false);
}

void MainScene::call_alert_credit_left() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->setisUnderAlert(false);
}
