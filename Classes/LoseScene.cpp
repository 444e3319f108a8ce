/*
 * Lays out the game-over screen in one pass through init() and afterwards only answers the
 * buttons, the back key and the stage callbacks. The order in init() matters: photoBox() measures
 * the text and the three buttons, so they have to exist and be positioned before it runs. The
 * square it returns goes to addLostPhoto(), which rebuilds the lost picture from the game
 * manager's record with patchFor() and circleFor(). A photo, patch or circle that comes back null
 * is left out and the rest of the screen stays.
 */
#include "LoseScene.h"

#include <algorithm>
#include <cstdint>

#include "BGLayer.h"
#include "GameManager.h"
#include "GameScene.h"
#include "Helper.h"
#include "PhotoRecord.h"
#include "PictureButton.h"
#include "engine/actions/interval_actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"

namespace {
constexpr float kCentreX = 400;
constexpr float kDesignHeight = 480;
constexpr float kPhotoPixels = GameScene::kPhotoSize;
constexpr float kFrameWidth = 2;
// Between the photo's frame and the buttons, the text and the bottom of the screen.
constexpr float kGap = 14;
// Order among the layer's children: the white frame lies under the photo board, so only its edge
// shows around the photo.
constexpr int kFrameZ = 1;
constexpr int kBoardZ = 2;
// Order among the photo board's children: the photo is added without a z of its own, the patches
// cover it and the circles cover the patches.
constexpr int kPatchZ = 1;
constexpr int kMarkZ = 2;
constexpr std::uint8_t kMarkOpacity = 180;

// The picture of a patch where the left photo of the play screen had it; nullptr without one.
engine::Sprite* patchFor(const PhotoRecord& record, const PhotoRecord::Patch& patch) {
    engine::Sprite* picture = Helper::spriteWithEncrptedFile(
        Helper::patchFileName(record.world(), record.level(), record.image(), patch.patch));
    if (!picture) return nullptr;
    const engine::Rect& rect = patch.rect;
    picture->setAnchorPoint({0, 0});
    // The record counts y down from the photo's top, the node counts it up from the bottom. On a
    // photo 370 high, a patch at y 100 that is 50 high gets its lower edge at 370 - 100 - 50 =
    // 220.
    picture->setPosition(rect.origin.x, kPhotoPixels - rect.origin.y - rect.size.height);
    return picture;
}

// The circle of one difference, as large as its patch, as the play screen leaves it.
engine::Sprite* circleFor(const PhotoRecord::Difference& difference) {
    engine::Sprite* circle = engine::Sprite::create("circle.png");
    if (!circle) return nullptr;
    circle->setPosition(difference.markCentre.x, kPhotoPixels - difference.markCentre.y);
    circle->setColor(difference.found ? LoseScene::kFoundColor : LoseScene::kMissedColor);
    circle->setOpacity(kMarkOpacity);
    const engine::Size size = circle->contentSize();
    // An empty picture would mean dividing by zero, so it keeps its own scale. Otherwise each axis
    // is stretched separately: a 120 × 120 picture over a patch 60 wide and 90 high gets 0.5 and
    // 0.75.
    if (size.width > 0 && size.height > 0) {
        circle->setScaleX(difference.rect.size.width / size.width);
        circle->setScaleY(difference.rect.size.height / size.height);
    }
    // ScaleTo takes absolute targets, so the pulse has to start from the scales set just above. A
    // circle at 0.5 grows to 0.6 in 0.4 s and is back at 0.5 after another 0.4 s.
    if (!difference.found) {
        const float x = circle->scaleX();
        const float y = circle->scaleY();
        const float half = LoseScene::kPulseSeconds / 2;
        circle->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(half, x * LoseScene::kPulseScale, y * LoseScene::kPulseScale),
             engine::ScaleTo::create(half, x, y)})));
    }
    return circle;
}
}  // namespace

LoseScene* LoseScene::create() {
    return engine::createAutoreleased<LoseScene>();
}

engine::Scene* LoseScene::scene() {
    auto* scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

bool LoseScene::init() {
    if (!Layer::init()) return false;
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    addChild(BGLayer::layerByDefault(), -1000);

    auto* text = Helper::createTextLabelWithString("game over...");
    text->setAnchorPoint(engine::Vec2(0, 0));
    text->setPosition(0, 0);
    addChild(text, 0);
    Helper::addAdLabelToLayer(this);

    m_homeItem = PictureButton::create("home.png", [this](engine::MenuItem*) { call_quitItem(); });
    m_levelItem = PictureButton::create(
        "level.png", [this](engine::MenuItem*) { call_levelItem(); },
        PictureButton::Disabled::Grey);
    m_restartItem =
        PictureButton::create("refresh.png", [this](engine::MenuItem*) { call_restartItem(); });
    m_homeItem->setPosition(220, 290);
    m_levelItem->setPosition(400, 290);
    m_restartItem->setPosition(580, 290);

    auto* menu = engine::Menu::create({m_homeItem, m_levelItem, m_restartItem});
    menu->setPosition(0, 0);
    Helper::animateWithNode(menu);
    addChild(menu);

    const PhotoRecord& lost = GameManager::sharedManager()->lostPhoto();
    // With an empty record m_photoBoard stays null, which is how photoBoard() reports that no
    // photo is shown.
    if (!lost.empty()) addLostPhoto(lost, photoBox(text));
    return true;
}

// The photo is centred on x = 400, so its side is limited by the free height and by twice the room
// between the text and that centre line. With the lowest button edge at 250 and a text 200 wide,
// the height allows 234 - 16 = 218 and the width 2 * 184 = 368, which gives a side of 218 with its
// corner at (291, 16).
engine::Rect LoseScene::photoBox(engine::Label* text) const {
    float buttonsBottom = kDesignHeight;
    for (const engine::MenuItemSprite* item : {m_homeItem, m_levelItem, m_restartItem}) {
        buttonsBottom = std::min(buttonsBottom, item->boundingBox().minY());
    }
    const float bottom = kGap + kFrameWidth;
    const float top = buttonsBottom - kGap - kFrameWidth;
    // The text stands in the bottom-left corner; the photo stays right of it.
    const float textRight = text->contentSizeNow().width;
    const float side = std::min(top - bottom, 2 * (kCentreX - textRight - kGap - kFrameWidth));
    return {kCentreX - side / 2, (bottom + top - side) / 2, side, side};
}

void LoseScene::addLostPhoto(const PhotoRecord& record, const engine::Rect& box) {
    // A very wide text or a very low button edge makes the side zero or negative; no frame or
    // board is added then.
    if (box.size.width <= 0) return;
    engine::Sprite* photo = Helper::spriteWithEncrptedFile(
        Helper::photoFileName(record.world(), record.level(), record.image()));
    if (!photo) return;  // nothing to mark the differences on

    auto* frame = engine::LayerColor::create(engine::Color4B(engine::colors::kWhite, 255),
                                             box.size.width + 2 * kFrameWidth,
                                             box.size.height + 2 * kFrameWidth);
    frame->setPosition(box.origin.x - kFrameWidth, box.origin.y - kFrameWidth);
    addChild(frame, kFrameZ);

    // Built at the play screen's size, then scaled down whole.
    m_photoBoard = engine::Node::create();
    m_photoBoard->setContentSize({kPhotoPixels, kPhotoPixels});
    m_photoBoard->setPosition(box.origin);
    m_photoBoard->setScale(box.size.width / kPhotoPixels);
    addChild(m_photoBoard, kBoardZ);

    const engine::Size size = photo->contentSize();
    photo->setAnchorPoint({0, 0});
    photo->setScaleX(kPhotoPixels / size.width);
    photo->setScaleY(kPhotoPixels / size.height);
    m_photoBoard->addChild(photo);

    for (const PhotoRecord::Difference& difference : record.differences()) {
        if (engine::Sprite* patch = patchFor(record, difference)) {
            m_photoBoard->addChild(patch, kPatchZ);
        }
        if (engine::Sprite* circle = circleFor(difference)) {
            m_photoBoard->addChild(circle, kMarkZ);
        }
    }
    // These patches are not differences, so they get no circle.
    for (const PhotoRecord::Patch& same : record.patchesOnBothPhotos()) {
        if (engine::Sprite* patch = patchFor(record, same)) m_photoBoard->addChild(patch, kPatchZ);
    }
}

void LoseScene::onEntranceFinished() {
    Layer::onEntranceFinished();
    Helper::playEffect("ah.mp3");
    Helper::showAdBottomNormal();
}

void LoseScene::onExit() {
    // Undoes the showAdBottomNormal() of onEntranceFinished(), so the ad does not stay on over the
    // next screen.
    Helper::hideAd();
    Layer::onExit();
}

void LoseScene::onBackKey() {
    call_quitItem();
}

void LoseScene::call_quitItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToMainScene();
}

void LoseScene::call_levelItem() {
    Helper::playEffectButtonClicked();
    Helper::replaceToLevelOrWorld();
}

void LoseScene::call_restartItem() {
    Helper::playEffectButtonClicked();
    GameManager* manager = GameManager::sharedManager();
    manager->setUp();
    manager->startGame();
}
