/*
 * Builds the package selection screen for the current game mode and turns taps into navigation.
 * init lays out title, header, paging strip and buttons. The mode, read from the game manager,
 * decides the title, header, progress lines and entrance message, and without a title there is no
 * strip. A tap on a package page runs through a table of member functions into one handler, which
 * sets the world, changes the screen and stores the page. The manager's alert flag blocks package
 * taps while a message is open. The strip is held by an extra reference that has to be released on
 * leaving.
 */
#include "WorldSelectionScene.h"

#include <array>
#include <vector>

#include "BGLayer.h"
#include "CCScrollLayer.h"
#include "Frame.h"
#include "GameManager.h"
#include "Helper.h"
#include "LevelSelectionScene.h"
#include "OwnPhotos.h"
#include "PSModalAlert.h"
#include "PictureButton.h"
#include "corvana/settings.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_label.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/storage/settings_store.h"

namespace {
// Used on the layer, to lift title and buttons above the strip, which is added without an order of
// its own, and again inside pages for the text that must stay on top.
constexpr int kTopZ = 1000;
constexpr int kPictureZ = 800;
// Below kPictureZ, so wherever the package number meets the picture, the picture covers it.
constexpr int kNumberZ = 10;
constexpr engine::Vec2 kPageCentre{400, 240};
constexpr float kFrameThickness = 2;
constexpr engine::Color4B kFrameColor{255, 255, 255, 255};
constexpr const char* kLastPageKey = "wslastpage";
// The player's first photo covers the package picture's square.
constexpr float kOwnPhotoSide = 160;

// Package n sits at index n - 1: package 3 calls block_param_w3_yes from index 2. The array's size
// is kPackages, so a new package needs a new entry here; an entry left out would be a null member
// pointer, called on a tap.
constexpr std::array<void (WorldSelectionScene::*)(), WorldSelectionScene::kPackages>
    kPackageCallbacks = {
        &WorldSelectionScene::block_param_w1_yes,  &WorldSelectionScene::block_param_w2_yes,
        &WorldSelectionScene::block_param_w3_yes,  &WorldSelectionScene::block_param_w4_yes,
        &WorldSelectionScene::block_param_w5_yes,  &WorldSelectionScene::block_param_w6_yes,
        &WorldSelectionScene::block_param_w7_yes,  &WorldSelectionScene::block_param_w8_yes,
        &WorldSelectionScene::block_param_w9_yes,  &WorldSelectionScene::block_param_w10_yes,
        &WorldSelectionScene::block_param_w11_yes, &WorldSelectionScene::block_param_w12_yes,
        &WorldSelectionScene::block_param_w13_yes, &WorldSelectionScene::block_param_w14_yes,
        &WorldSelectionScene::block_param_w15_yes, &WorldSelectionScene::block_param_w16_yes,
};

// A null title also marks a mode this screen doesn't serve: init then leaves out the label, and
// addStrip builds no strip.
const char* modeTitle(GameModes mode) {
    switch (mode) {
        case GameModeClassic:
            return "classic";
        case GameModeMM:
            return "expert";
        case GameModeChallenge:
            return "challenge";
        case GameModeVS:
            return "versus";
        default:
            return nullptr;
    }
}

bool countsStars(GameModes mode) {
    return mode == GameModeClassic || mode == GameModeMM;
}

/// The text under a package's number, by mode.
std::string progressLine(int world) {
    // The 24 here and the 360 in addHeader belong together: 15 packages of 24 stars each. Change
    // one and the other has to follow.
    switch (GameManager::gameMode()) {
        case GameModeClassic:
        case GameModeMM:
            return std::to_string(Frame::starsWithWorld(world)) + "/24";
        case GameModeChallenge:
            return "best: " + std::to_string(Helper::getBestScoreForChallengeModeWithWorld(world));
        case GameModeVS:
            return Frame::scoresText(Helper::getLeftPlayerScoreWithWorld(world),
                                     Helper::getRightPlayerScoreWithWorld(world));
        default:
            return "";
    }
}

/// The first-time or every-time message of the mode; empty when none is due.
std::string entranceMessage() {
    // Classic and expert give their text only while their Helper check returns false; challenge
    // gives its text on every entrance, and versus has none.
    switch (GameManager::gameMode()) {
        case GameModeClassic:
            return Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnClassic()
                       ? ""
                       : "15 pkg x 24 photos = 360 levels";
        case GameModeMM:
            return Helper::returnFalseAtFirstTimeRunningAndTrueLaterOnMM()
                       ? ""
                       : "unique mirror mode and ultimate mask challenge";
        case GameModeChallenge:
            return "finish 12 photos asap to beat your high score";
        default:
            return "";
    }
}

// x and y are the bar's lower-left corner, which the frame arithmetic in createPage relies on.
void addBar(engine::Node* page, float x, float y, float width, float height) {
    auto* bar = engine::LayerColor::create(kFrameColor, width, height);
    bar->setPosition(x, y);
    page->addChild(bar);
}

/// "wslastpage", with anything a damaged store could hold outside the strip read as unset.
int rememberedPage() {
    // Pages count from 1 and page 1 is "more games", so the fallback 2 is package 1. With 16
    // packages kPages is 18: a stored 17 opens package 16, while 0 or 40 gives 2.
    const int page = engine::SettingsStore::instance().getInt(kLastPageKey, 0);
    return page >= 1 && page <= WorldSelectionScene::kPages ? page : 2;
}
}  // namespace

WorldSelectionScene* WorldSelectionScene::create() {
    return engine::createAutoreleased<WorldSelectionScene>();
}

engine::Scene* WorldSelectionScene::scene() {
    auto* scene = engine::Scene::create();
    // If the layer can't be made, the caller still gets a scene, only an empty one.
    if (WorldSelectionScene* layer = create()) scene->addChild(layer);
    return scene;
}

// After a normal exit the strip has already been let go, and releaseStrip finds a null pointer and
// does nothing.
WorldSelectionScene::~WorldSelectionScene() {
    // A screen built but never shown still holds its strip.
    releaseStrip();
}

bool WorldSelectionScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    addChild(BGLayer::layerByDefault(), -1000);
    if (const char* title = modeTitle(GameManager::gameMode())) {
        engine::Label* label = Helper::createUnlocalizedHugeLabelWithString(title);
        // Anchored at its top-right corner, so a longer title grows to the left and keeps its
        // distance from the edge.
        label->setAnchorPoint({1, 1});
        label->setPosition(800, 500);
        addChild(label, kTopZ);
    }
    addHeader();
    addStrip();
    addButtons();
    return true;
}

void WorldSelectionScene::addHeader() {
    // Star modes show a total, versus the overall scores; challenge gets no header, as its best
    // scores stand on the package pages.
    const GameModes mode = GameManager::gameMode();
    if (countsStars(mode)) {
        int stars = 0;
        // The pack's stars: the player's own package counts for nothing else.
        for (int world = 1; world <= corvana::format::kPackages; ++world) {
            // The loop's bound is the format's kPackages, not this class's constant of the same
            // name, which also counts the player's own package. Using the latter would let the sum
            // pass 360.
            stars += Frame::starsWithWorld(world);
        }
        LevelSelectionScene::addHeaderToLayer(this, std::to_string(stars) + "/360", true);
    } else if (mode == GameModeVS) {
        LevelSelectionScene::addHeaderToLayer(
            this, Frame::scoresText(Helper::getLeftPlayerScore(), Helper::getRightPlayerScore()),
            false);
    }
}

void WorldSelectionScene::addStrip() {
    if (!modeTitle(GameManager::gameMode())) return;
    // The order fixes the page numbers: "more games" first puts package n on page n + 1, which
    // rememberPackage and the arrows count on. Another page in front would shift them all, and
    // kPages has to match the number pushed.
    std::vector<engine::Layer*> pages;
    pages.push_back(createPage("more games", &WorldSelectionScene::call_moreGamesItem));
    for (int world = 1; world <= kPackages; ++world) {
        pages.push_back(createWorldSelectionPageWithWorld(world));
    }
    pages.push_back(createPage("coming soon", &WorldSelectionScene::call_comingItem));

    // new gives this screen a reference of its own, apart from the one the layer tree takes in
    // addChild. It is balanced by releaseStrip, not by the tree.
    m_scrollLayer = new CCScrollLayer();
    if (!m_scrollLayer->initWithLayers(pages, kStripWidthOffset)) {
        // Not yet a child, so this drops the screen's only reference. The pointer becomes null,
        // and the arrows then play their sound without moving anything.
        releaseStrip();
        return;
    }
    // The strip starts on page 1 and slides to the remembered page once on stage.
    m_scrollLayer->moveToPage(rememberedPage());
    addChild(m_scrollLayer);
}

void WorldSelectionScene::addButtons() {
    auto* back = PictureButton::create("back.png", [this](engine::MenuItem*) { call_backItem(); });
    auto* backMenu = engine::Menu::create({back});
    backMenu->setPosition(34, 446);
    addChild(backMenu, kTopZ);

    auto* left =
        engine::MenuItemSprite::create(engine::Sprite::create("leftarrow.png"), nullptr,
                                       [this](engine::MenuItem*) { call_leftArrowItem(); });
    left->setPosition(230, 240);
    auto* right =
        engine::MenuItemSprite::create(engine::Sprite::create("rightarrow.png"), nullptr,
                                       [this](engine::MenuItem*) { call_rightArrowItem(); });
    right->setPosition(570, 240);
    // The menu stands at the origin, so the two arrows' positions are screen points, 170 either
    // side of the centre at x = 400.
    auto* arrows = engine::Menu::create({left, right});
    arrows->setPosition(0, 0);
    addChild(arrows, kTopZ);
    Helper::animateLeftRightWithNode(left);
    Helper::animateRightLeftWithNode(right);
}

engine::Layer* WorldSelectionScene::createPage(const std::string& text, PageCallback callback,
                                               bool withPicture) {
    auto* page = engine::Layer::create();
    // Icon and text share this call. The member pointer is captured by value because the items run
    // it long after createPage has returned.
    const auto call = [this, callback](engine::MenuItem*) { (this->*callback)(); };

    auto* normal = engine::Sprite::create("wicon.png");
    // Both states use the same image and differ in tint alone: a random colour for each page, grey
    // while pressed.
    normal->setColor(Helper::getRandomColor3B());
    auto* selected = engine::Sprite::create("wicon.png");
    selected->setColor(engine::colors::kGrey);
    auto* icon = engine::MenuItemSprite::create(normal, selected, call);
    icon->setPosition(kPageCentre);
    auto* textItem = engine::MenuItemLabel::create(
        Helper::createLocalizedLabelWithString(text, engine::colors::kWhite, 40), call);
    textItem->setPosition(400, 84);
    auto* menu = engine::Menu::create({icon, textItem});
    menu->setPosition(0, 0);
    page->addChild(menu);

    // The four bars lie just outside the icon. For an icon 160 points square, left is 400 - 80 - 2
    // = 318 and bottom 240 - 80 - 2 = 158; the top bar starts at y = 320, the right one at x =
    // 480. The extra 2 * kFrameThickness makes each bar 164 long, which closes the corners.
    const engine::Size iconSize = normal->contentSize();
    const float w = iconSize.width;
    const float h = iconSize.height;
    const float left = kPageCentre.x - w / 2 - kFrameThickness;
    const float bottom = kPageCentre.y - h / 2 - kFrameThickness;
    addBar(page, left, kPageCentre.y + h / 2, w + 2 * kFrameThickness, kFrameThickness);
    addBar(page, left, bottom, w + 2 * kFrameThickness, kFrameThickness);
    addBar(page, left, bottom, kFrameThickness, h + 2 * kFrameThickness);
    addBar(page, kPageCentre.x + w / 2, bottom, kFrameThickness, h + 2 * kFrameThickness);

    if (!withPicture) return page;
    auto* picture = engine::Sprite::create("packagebig.png");
    picture->setPosition(kPageCentre);
    page->addChild(picture, kPictureZ);
    return page;
}

engine::Layer* WorldSelectionScene::createWorldSelectionPageWithWorld(int world) {
    // Without a package of their own photos the player gets an invitation page instead. It returns
    // early, so it carries neither number nor progress line, and its tap leads to
    // call_ownPhotosItem.
    if (world == OwnPhotos::kWorld && !OwnPhotos::exists()) {
        engine::Layer* page =
            createPage("add your photos", &WorldSelectionScene::call_ownPhotosItem, false);
        engine::Label* plus =
            Helper::createUnlocalizedLabelWithString("+", engine::colors::kWhite, 160);
        plus->setPosition(kPageCentre);
        page->addChild(plus, kTopZ);
        engine::Label* how = Helper::createLocalizedLabelWithString(
            OwnPhotos::platformPicks() ? "tap to choose photos"
                                       : "drop photos or a folder on the window",
            engine::colors::kWhite, 26);
        how->setPosition(kPageCentre.x, 135);
        page->addChild(how, kTopZ);
        return page;
    }
    // Guards the table index below: world 0 would turn into a huge std::size_t. An unknown world
    // gets the callback that only clicks.
    const bool known = world >= 1 && world <= kPackages;
    const bool own = world == OwnPhotos::kWorld;
    // The package's own photo takes the package picture's place (the bow would show round it).
    engine::Sprite* photo =
        own ? Helper::spriteWithEncrptedFile(OwnPhotos::firstPhotoName()) : nullptr;
    // The standard picture is left out only when the player's photo was really loaded; if the
    // sprite is null, the page falls back to it.
    engine::Layer* page = createPage(
        own ? "your photos" : "select",
        known ? kPackageCallbacks[std::size_t(world - 1)] : &WorldSelectionScene::call_comingItem,
        photo == nullptr);
    if (photo) {
        photo->setPosition(kPageCentre);
        const float side = photo->contentSize().width;
        // Scales by width alone, so a 320-point photo gets 0.5 and keeps its proportions. The test
        // avoids dividing by zero for a sprite without width.
        if (side > 0) photo->setScale(kOwnPhotoSide / side);
        page->addChild(photo, kPictureZ + 1);
    }
    if (own) {
        // Where the photos are picked, not dropped: "+" picks new ones for the package.
        if (OwnPhotos::platformPicks()) {
            auto* again = engine::MenuItemLabel::create(
                Helper::createUnlocalizedLabelWithString("+", engine::colors::kWhite, 80),
                [this](engine::MenuItem*) { call_newOwnPhotosItem(); });
            again->setPosition(510, 330);
            auto* menu = engine::Menu::create({again});
            menu->setPosition(0, 0);
            page->addChild(menu, kNumberZ);
        }
    }
    engine::Label* number =
        Helper::createUnlocalizedLabelWithString(std::to_string(world), engine::colors::kWhite, 80);
    number->setPosition(320, 320);
    page->addChild(number, kNumberZ);
    engine::Label* progress =
        Helper::createUnlocalizedLabelWithString(progressLine(world), engine::colors::kWhite, 40);
    progress->setPosition(400, 156);
    page->addChild(progress, kTopZ);
    return page;
}

void WorldSelectionScene::buttonClickedWithUnlockedWorld(int world) {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    // The click is heard even under an alert, but nothing is chosen.
    if (manager->getisUnderAlert()) return;
    // Set before setUp and the screen change, so that both find the chosen package in the manager.
    manager->setworld(world);
    if (GameManager::gameMode() == GameModeChallenge) {
        manager->setUp();
        Helper::replaceToGameScene();
    } else {
        Helper::replaceRootToSubWithTargetScene(true, TargetSceneLevelSelection);
    }
    // Runs after the screen change has been asked for; being static, it needs nothing from this
    // screen.
    rememberPackage(world);
}

void WorldSelectionScene::rememberPackage(int world) {
    engine::SettingsStore& store = engine::SettingsStore::instance();
    // Stores the page, not the package: package 3 is kept as 4, the number rememberedPage hands to
    // the strip.
    store.setInt(kLastPageKey, world + 1);
    store.flush();
}

void WorldSelectionScene::call_ownPhotosItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    if (manager->getisUnderAlert()) return;
    if (OwnPhotos::platformPicks()) {
        OwnPhotos::choosePhotos();
        return;
    }
    // Raised before the alert opens, so taps on packages are ignored until "ok" calls
    // call_alert_just_play_button_effect, which lowers it.
    manager->setisUnderAlert(true);
    PSModalAlert::PSModalAlertShowAlert(
        Helper::getLocalizedStringWithString("drop photos or a folder of them on the window"), this,
        Helper::getLocalizedStringWithString("ok"), this,
        psSelector(&WorldSelectionScene::call_alert_just_play_button_effect), "", nullptr, nullptr);
}

void WorldSelectionScene::call_newOwnPhotosItem() {
    Helper::playEffectButtonClicked();
    if (GameManager::sharedManager()->getisUnderAlert()) return;
    Helper::replaceOtherKindWithTargetScene(TargetSceneImport);
}

void WorldSelectionScene::onEntranceFinished() {
    GameManager* manager = GameManager::sharedManager();
    // Clears a flag left over from elsewhere; if it stayed set, no package could be chosen. It has
    // to come before the message below, which raises it again.
    manager->setisUnderAlert(false);
    Layer::onEntranceFinished();
    const std::string message = entranceMessage();
    if (!message.empty() && !manager->getisUnderAlert()) {
        manager->setisUnderAlert(true);
        PSModalAlert::PSModalAlertShowAlert(
            Helper::getLocalizedStringWithString(message), this,
            Helper::getLocalizedStringWithString("ok"), this,
            psSelector(&WorldSelectionScene::call_alert_just_play_button_effect), "", nullptr,
            nullptr);
    }
    Helper::showAdBottomNormal();
}

void WorldSelectionScene::onExit() {
    Helper::hideAd();
    // Gives up only this screen's reference. From here scrollLayer() returns nullptr, and a late
    // arrow tap finds no strip.
    releaseStrip();
    // The screen may be left while its alert is open, and then "ok" would never lower the flag for
    // the next one.
    GameManager::sharedManager()->setisUnderAlert(false);
    Layer::onExit();
}

void WorldSelectionScene::releaseStrip() {
    if (!m_scrollLayer) return;
    m_scrollLayer->release();
    // Nulling the pointer makes a second call harmless, which matters because both onExit and the
    // destructor call this.
    m_scrollLayer = nullptr;
}

void WorldSelectionScene::onBackKey() {
    call_backItem();
}

void WorldSelectionScene::call_moreGamesItem() {
    Helper::playEffectButtonClicked();
    Helper::openURL(Helper::isSimplifiedChinese() ? corvana::settings::kUrlMoreGamesZh
                                                  : corvana::settings::kUrlMoreGames);
}

void WorldSelectionScene::call_comingItem() {
    Helper::playEffectButtonClicked();
}

void WorldSelectionScene::call_backItem() {
    Helper::playEffectButtonClicked();
    // false marks the way back; choosing a package passes true to go deeper.
    Helper::replaceRootToSubWithTargetScene(false, TargetSceneGameSelection);
}

// The arrows step over the end pages to the package at the other end, never to the other
// end page; they ignore the alert flag.
void WorldSelectionScene::call_leftArrowItem() {
    Helper::playEffect("turnpage.mp3");
    if (!m_scrollLayer) return;
    const int page = m_scrollLayer->currentPage();
    // With 18 pages, left from page 1 goes to 17, the last package; from page 2 it still reaches
    // "more games".
    m_scrollLayer->moveToPage(page == 1 ? m_scrollLayer->totalPages() - 1 : page - 1);
}

void WorldSelectionScene::call_rightArrowItem() {
    Helper::playEffect("turnpage.mp3");
    if (!m_scrollLayer) return;
    const int page = m_scrollLayer->currentPage();
    // The mirror case: right from page 18 goes to 2, the first package, while page 17 still leads
    // to "coming soon".
    m_scrollLayer->moveToPage(page == m_scrollLayer->totalPages() ? 2 : page + 1);
}

void WorldSelectionScene::call_alert_just_play_button_effect() {
    Helper::playEffectButtonClicked();
    GameManager::sharedManager()->setisUnderAlert(false);
}
