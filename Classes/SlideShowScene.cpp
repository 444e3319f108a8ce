/*
 * Runs the slide show screen, with the photo layer on the left and a control panel on the right.
 * Whether the show plays, in which order and for how many seconds a photo stays is kept in
 * GameManager; the buttons change it there. Play, pause and a new duration also stop or restart
 * the photo layer's timer through scheduleNextSlide and unscheduleNextSlide. A message opens over
 * the running show on entry.
 */
#include "SlideShowScene.h"

#include <string>

#include "BGLayer.h"
#include "GameManager.h"
#include "Helper.h"
#include "ImageSlideShow.h"
#include "PSModalAlert.h"
#include "PictureButton.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/menu_item_toggle.h"
#include "engine/nodes/scene.h"

namespace {
constexpr int kTopZ = 1000;
constexpr int kStartSeconds = 3;
// The range of seconds is held by disabling the up and down buttons at its ends, not by clamping
// the value.
constexpr int kMinSeconds = 2;
constexpr int kMaxSeconds = 9;
// The panel right of the photo: 800 − 100 − 460 − 2 × 10 wide, starting 10 past the frame.
constexpr float kPanelX = 570;
// The panel spans 570 to 790, so its middle is 680, where both toggles sit; the up and down
// buttons lie 40 to either side, at 640 and 720.
constexpr float kSeparatorWidth = 220;

GameManager* manager() {
    return GameManager::sharedManager();
}

engine::MenuItemSprite* picture(const char* file) {
    // These pictures are faces of a toggle, and the toggle has the callback, so they get none of
    // their own.
    return PictureButton::create(file, nullptr);
}
}  // namespace

SlideShowScene* SlideShowScene::create() {
    return engine::createAutoreleased<SlideShowScene>();
}

engine::Scene* SlideShowScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (SlideShowScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool SlideShowScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    addChild(BGLayer::layerByDefault(), -1000);

    manager()->setslideShowImageDuration(kStartSeconds);
    // Before the photo layer: it prepares its first next photo in the order set here.
    manager()->setslideShowIsPlaying(true);
    manager()->setslideShowRandomPlaying(false);
    m_imageSlideShow = ImageSlideShow::create();
    addChild(m_imageSlideShow, 0);
    // Starts the timer to match the playing flag set above; call_prItem keeps the two in step from
    // then on.
    m_imageSlideShow->scheduleNextSlide();

    m_prItem = engine::MenuItemToggle::create([this](engine::MenuItem*) { call_prItem(); },
                                              {picture("cpause.png"), picture("cplay.png")});
    m_prItem->setPosition(680, 380);

    m_upItem = PictureButton::create(
        "up.png", [this](engine::MenuItem*) { call_upItem(); }, PictureButton::Disabled::Grey);
    m_upItem->setPosition(640, 210);
    m_downItem = PictureButton::create(
        "down.png", [this](engine::MenuItem*) { call_downItem(); }, PictureButton::Disabled::Grey);
    m_downItem->setPosition(720, 210);
    // Needs both buttons to exist and the starting duration to be set. At 3 seconds both are
    // enabled.
    setUpDownItemEnabled();

    m_secondsLabel = Helper::createUnlocalizedLabelWithString(std::to_string(kStartSeconds),
                                                              engine::colors::kWhite, 70);
    m_secondsLabel->setPosition(640, 270);
    addChild(m_secondsLabel, kTopZ);
    engine::Label* unit = Helper::createLocalizedLabelWithString("sec", engine::colors::kWhite, 26);
    unit->setAnchorPoint({0.5f, 0});
    unit->setPosition(720, 270);
    addChild(unit, kTopZ);

    m_randomItem = engine::MenuItemToggle::create([this](engine::MenuItem*) { call_randomItem(); },
                                                  {picture("cseq.png"), picture("crandom.png")});
    m_randomItem->setPosition(680, 100);

    engine::MenuItemSprite* back =
        PictureButton::create("back.png", [this](engine::MenuItem*) { call_quitItem(); });
    back->setPosition(34, 446);

    engine::Menu* menu = engine::Menu::create({m_prItem, m_upItem, m_downItem, m_randomItem, back});
    menu->setPosition(0, 0);
    addChild(menu, kTopZ);

    // The lines part the panel into three: play and pause above 315, the seconds between, the
    // playing order below 165.
    for (float y : {165.0f, 315.0f}) {
        engine::LayerColor* line =
            engine::LayerColor::create({255, 255, 255, 100}, kSeparatorWidth, 2);
        line->setPosition(kPanelX, y);
        addChild(line, kTopZ);
    }

    return true;
}

void SlideShowScene::onEntranceFinished() {
    GameManager* gm = manager();
    gm->setisUnderAlert(false);
    // Stays set while the message is up; call_alert_just_play_button_effect clears it when the
    // button is tapped.
    gm->setisUnderAlert(true);
    // The show keeps running behind the message.
    PSModalAlert::PSModalAlertShowAlert(
        Helper::getLocalizedStringWithString(
            "collect all stars from classic and expert mode, you will get a full album here"),
        this, Helper::getLocalizedStringWithString("ok"), this,
        psSelector(&SlideShowScene::call_alert_just_play_button_effect), "", nullptr, nullptr);
    Layer::onEntranceFinished();
}

void SlideShowScene::onExit() {
    // The back key can leave the screen with the message still open. Its callback would then not
    // have cleared the flag, and the next screen would find it set.
    manager()->setisUnderAlert(false);
    Layer::onExit();
}

void SlideShowScene::onBackKey() {
    call_quitItem();
}

void SlideShowScene::setUpDownItemEnabled() {
    const int seconds = manager()->getslideShowImageDuration();
    // At 2 seconds only up works, at 9 only down. Each tap moves by one, so the value cannot step
    // over either end.
    m_downItem->setEnabled(seconds > kMinSeconds);
    m_upItem->setEnabled(seconds < kMaxSeconds);
}

void SlideShowScene::call_prItem() {
    Helper::playEffectButtonClicked();
    GameManager* gm = manager();
    // The stored flag, not the picture the toggle shows, decides whether this tap pauses or
    // resumes.
    if (gm->getslideShowIsPlaying()) {
        gm->setslideShowIsPlaying(false);
        m_imageSlideShow->unscheduleNextSlide();
    } else {
        gm->setslideShowIsPlaying(true);
        m_imageSlideShow->scheduleNextSlide();
    }
}

void SlideShowScene::call_upItem() {
    Helper::playEffectButtonClicked();
    changeSecondsBy(1);
}

void SlideShowScene::call_downItem() {
    Helper::playEffectButtonClicked();
    changeSecondsBy(-1);
}

void SlideShowScene::changeSecondsBy(int delta) {
    GameManager* gm = manager();
    // Adds without a check, so it depends on setUpDownItemEnabled running after each change, as it
    // does below.
    gm->setslideShowImageDuration(gm->getslideShowImageDuration() + delta);
    m_secondsLabel->setString(std::to_string(gm->getslideShowImageDuration()));
    setUpDownItemEnabled();
    // Unscheduling first keeps the old wait from running on beside the new one. While the show is
    // paused only the number changes, and nothing is scheduled until call_prItem resumes it.
    if (gm->getslideShowIsPlaying()) {
        m_imageSlideShow->unscheduleNextSlide();
        m_imageSlideShow->scheduleNextSlide();
    }
}

void SlideShowScene::call_randomItem() {
    Helper::playEffectButtonClicked();
    // The photo already prepared stays next; the new order starts with the one after it.
    manager()->setslideShowRandomPlaying(!manager()->getslideShowRandomPlaying());
}

void SlideShowScene::call_quitItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToMainScene();
}

void SlideShowScene::call_alert_just_play_button_effect() {
    Helper::playEffectButtonClicked();
    manager()->setisUnderAlert(false);
}
