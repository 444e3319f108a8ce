/*
 * Builds one play screen from the game manager's current photo, then turns touches and wheel steps
 * into zooming, found differences or charged misses. Setup runs in init(): labels and photos
 * first, then a status per patch, then the spots that read those statuses. The clock, the hint
 * button and the banner wait until the screen is on stage, and onExit() undoes them. Input passes
 * from design space to frame points, through the shared zoom to an unzoomed place, and there to
 * the nearest spot. The game manager owns time, score and hint counts; the labels here are
 * rewritten from it after a change.
 */
#include "GameScene.h"

#include <cmath>
#include <string>

#include "BGLayer.h"
#include "GameManager.h"
#include "GameSceneBG.h"
#include "Helper.h"
#include "Mark.h"
#include "Mask.h"
#include "PictureButton.h"
#include "Spot.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/render/texture.h"

namespace {
// Draw order carries the layout. The right photo (10) and the mask and snow (20) lie under the
// frame (30) and show through its window, while the left photo (40) lies on top of the frame. The
// left border (38) sits just behind its photo, the right one (47) above everything but the top bar
// and the miss marks.
constexpr int kTopZ = 1000;
constexpr int kFrameZ = 30;
constexpr int kBackgroundZ = 5;
constexpr int kLeftPhotoZ = 40;
constexpr int kRightPhotoZ = 10;
constexpr int kLeftFrameZ = 38;
constexpr int kRightFrameZ = 47;
constexpr int kMaskZ = 20;
constexpr int kWrongTapSeconds = 20;
constexpr int kWrongTapPoints = 50;
constexpr float kTopBarY = 450;
constexpr float kFrameWidth = 2;

const engine::Rect kLeftPhoto(GameScene::kLeftPhotoOrigin,
                              engine::Size(GameScene::kPhotoSize, GameScene::kPhotoSize));
const engine::Rect kRightPhoto(GameScene::kRightPhotoOrigin,
                               engine::Size(GameScene::kPhotoSize, GameScene::kPhotoSize));

// The top bar's x positions by mode: classic and expert, challenge, versus, endless.
struct BarColumn {
    float classic, challenge, versus, endless;
    // Classic, expert and any unknown mode number share the default column.
    float forMode(int mode) const {
        switch (mode) {
            case GameModeChallenge:
                return challenge;
            case GameModeVS:
                return versus;
            case GameModeEndless:
                return endless;
            default:
                return classic;
        }
    }
};
constexpr BarColumn kClockX{84, 84, 84, 84};
constexpr BarColumn kTimeX{156, 156, 156, 156};
// The zeros for versus and endless are never used: those modes make no hint button or count, and
// place() skips null nodes.
constexpr BarColumn kHintX{284, 234, 0, 0};
constexpr BarColumn kHintCountX{356, 306, 0, 0};
constexpr BarColumn kFoundX{520, 420, 400, 420};
constexpr float kScoreX = 570;
constexpr float kPauseX = 720;

int mode() {
    return GameManager::gameMode();
}
GameManager* manager() {
    return GameManager::sharedManager();
}
std::string str(int value) {
    return std::to_string(value);
}

// Tolerates null, so one layout routine serves every mode although the score label and the hint
// items exist only in some.
void place(engine::Node* node, float x) {
    if (node) node->setPosition(x, kTopBarY);
}
}  // namespace

// Not an owner: init() sets it, the destructor clears it, and the scene graph keeps the screen
// alive.
GameScene* GameScene::instanceOfGameScene_ = nullptr;

engine::Scene* GameScene::scene() {
    if (GameScene* old = instanceOfGameScene_) {
        // Free the old screen's pictures; its frame, mask and background may stay.
        const std::vector<engine::Node*> children = old->children();
        // Walks a copy of the child list, because removeChild changes the original during the
        // loop. Children with tags outside 680..713, such as the snow (20), stay as well.
        for (engine::Node* child : children) {
            const int tag = child->tag();
            if (tag >= 680 && tag <= 713 && tag != kTagFrame && tag != kTagMask &&
                tag != kTagBackground) {
                old->removeChild(child, true);
            }
        }
    }
    auto* scene = engine::Scene::create();
    scene->addChild(GameScene::create());
    return scene;
}

GameScene* GameScene::create() {
    return engine::createAutoreleased<GameScene>();
}

GameScene* GameScene::sharedScene() {
    return instanceOfGameScene_;
}

GameScene::~GameScene() {
    // A newer screen may already have taken the pointer, since scene() builds it while the old one
    // still exists; only the current screen may clear it.
    if (instanceOfGameScene_ == this) instanceOfGameScene_ = nullptr;
}

bool GameScene::init() {
    if (!Layer::init()) return false;
    // Set before the children are made, so sharedScene() already answers this screen while they
    // are being built.
    instanceOfGameScene_ = this;
    setBackKeyEnabled(true);

    addChild(GameSceneBG::create(), kFrameZ, kTagFrame);
    addChild(BGLayer::layerByDefault(), kBackgroundZ, kTagBackground);

    GameManager* gm = manager();
    const int world = gm->getworld();
    const int level = gm->getlevel();
    const int image = gm->getimage();
    const int positionInLevel = gm->getImageAccordingToIndex();

    // World 2, level 3, second photo of the level reads "2-3-2". Challenge shows the count of
    // photos played in place of level and position, and endless the image number itself.
    std::string title = str(world) + "-" + str(level) + "-" + str(positionInLevel);
    switch (mode()) {
        case GameModeChallenge:
            title = str(world) + "-" + str(gm->getnumImagePlayedInChallengeMode());
            break;
        case GameModeEndless:
            title = str(world) + "-" + str(level) + "-" + str(image);
            break;
        default:
            break;
    }
    auto* titleLabel = Helper::createTextLabelWithString(title);
    titleLabel->setPosition(25, 25);
    titleLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    addChild(titleLabel, kTopZ, kTagTitle);

    m_foundLabel = Helper::createTextLabelWithString("0/" + str(gm->getnumDiffs()));
    addChild(m_foundLabel, kTopZ, kTagFoundLabel);
    // Replaces the "0/n" text at once, as versus shows both players' scores there.
    if (mode() == GameModeVS) updateFoundLabel();
    if (hasHints()) {
        m_hintCountLabel = Helper::createTextLabelWithString("");
        addChild(m_hintCountLabel, kTopZ, kTagHintCountLabel);
        updateNumOfHintLabel();
    }
    if (mode() == GameModeChallenge) {
        m_scoreLabel = Helper::createTextLabelWithString(str(gm->getscoreForChallengeMode()));
        addChild(m_scoreLabel, kTopZ, kTagScoreLabel);
    }
    if (mode() == GameModeVS) {
        const int photos[] = {Helper::getP1PhotoIndex(), Helper::getP2PhotoIndex()};
        const float xs[] = {240, 560};
        for (int player = 0; player < 2; ++player) {
            auto* photo = engine::Sprite::create("ph" + str(photos[player]) + ".png");
            photo->setPosition(xs[player], kTopBarY);
            photo->setScale(0.27f);
            // Gives tags 712 and 713, just past the range applyZoom() touches, so the profile
            // photos never zoom.
            addChild(photo, kTopZ, kTagPlayer1Photo + player);
        }
    }

    m_pauseItem =
        PictureButton::create("pause.png", [this](engine::MenuItem*) { call_pauseItem(); });
    auto* pauseMenu = engine::Menu::create({m_pauseItem});
    // With the menu at the origin, the position place() gives the button is a design point like
    // that of the other bar items.
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu, kTopZ, kTagPauseMenu);

    addPhotos(world, level, image, gm->getmirrorFlip());
    addFrames();
    // Must come before the spot loop, which hands each spot its chosen status.
    chooseDifferences();
    // One reading of the package's data for the five spots, released once they are placed.
    const engine::PlistDictionary data = engine::loadPlist(Spot::dataFileName(world));
    // Points at a local of init(), so it has to be reset to null before init() returns; the loop
    // below is the only time packageData() has anything to answer.
    m_packageData = &data;
    m_packageDataWorld = world;
    for (int patch = 1; patch <= 5; ++patch) {
        const int status = m_status[patch - 1];
        Spot* spot = Spot::spotWithWorldLevelImageSpotStatus(world, level, image, patch, status);
        // A spot that is no difference may be gone by the end of this frame: keep none.
        m_spots[patch - 1] = status != 0 ? spot : nullptr;
    }
    m_packageData = nullptr;

    if (gm->getwithMask()) {
        addChild(Mask::mask(), kMaskZ, kTagMask);
        auto* snow = engine::ParticleSystem::create("snow.plist");
        snow->setAutoRemoveOnFinish(true);
        addChild(snow, kMaskZ, kTagSnow);
    }

    m_clockIcon = engine::Sprite::create("clock.png");
    addChild(m_clockIcon, kTopZ, kTagClockIcon);
    m_timeLabel = Helper::createUnlocalizedLabelWithString("", engine::colors::kWhite);
    addChild(m_timeLabel, kTopZ, kTagTimeLabel);
    // Needs m_timeLabel, which it uses without a null check, so it must follow the label's
    // creation.
    showTimeLeftOrUsed();

    // Touch is switched on only by this timer. Until then onWheel() refuses too, as it asks
    // isTouchEnabled().
    scheduleOnce(
        "delayedIsTouchEnabled", [this] { delayedIsTouchEnabled(); }, 0.2f);
    gm->setgaming(true);
    return true;
}

void GameScene::addPhotos(int world, int level, int image, bool mirrored) {
    const engine::Vec2 origins[] = {kLeftPhotoOrigin, kRightPhotoOrigin};
    const int zs[] = {kLeftPhotoZ, kRightPhotoZ};
    for (int side = 0; side < 2; ++side) {
        // Both sides share one decoded photo.
        engine::Sprite* photo = Helper::playPhotoSprite(world, level, image);
        // An empty sprite stands in for a photo that could not be made, so the tagged node still
        // exists.
        if (!photo) photo = engine::Sprite::create();
        photo->setFlipX(side == 1 && mirrored);
        // The anchor in the bottom-left corner makes the node's position equal to the photo origin
        // that the tap conversions subtract.
        photo->setAnchorPoint(engine::Vec2(0, 0));
        photo->setPosition(origins[side]);
        addChild(photo, zs[side], kTagLeftPhoto + side);
    }
}

// The left border is one 374 × 374 block behind its photo, of which a 2-point rim shows. The right
// photo lies beneath the frame layer, so a block above it would cover it; four strips leave the
// middle open. The top strip, for example, starts at (408, 420) and measures 374 × 2.
void GameScene::addFrames() {
    const engine::Color4B white(engine::colors::kWhite, 255);
    const float w = kPhotoSize;
    const float h = kPhotoSize;
    const float x = kRightPhotoOrigin.x;
    const float y = kRightPhotoOrigin.y;
    const float f = kFrameWidth;
    auto* behindLeft = engine::LayerColor::create(white, w + 2 * f, h + 2 * f);
    behindLeft->setPosition(kLeftPhotoOrigin.x - f, kLeftPhotoOrigin.y - f);
    addChild(behindLeft, kLeftFrameZ);
    const engine::Rect strips[] = {
        {x - f, y + h, w + 2 * f, f},  // top
        {x - f, y - f, w + 2 * f, f},  // bottom
        {x - f, y - f, f, h + 2 * f},  // left
        {x + w, y - f, f, h + 2 * f},  // right
    };
    for (const engine::Rect& strip : strips) {
        auto* layer = engine::LayerColor::create(white, strip.size.width, strip.size.height);
        layer->setPosition(strip.origin);
        addChild(layer, kRightFrameZ);
    }
}

// Versus makes all five patches differences. Other modes blank two distinct patches with status 0
// and leave three: with a = 2 and b = 5, patches 1, 3 and 4 each get status 1 or 2.
void GameScene::chooseDifferences() {
    if (mode() == GameModeVS) {
        for (int& status : m_status) status = Helper::getRandomIntBetweenBothInclusive(1, 2);
        return;
    }
    const int a = Helper::getRandomIntBetweenBothInclusive(1, 5);
    int b = a;
    while (b == a) b = Helper::getRandomIntBetweenBothInclusive(1, 5);
    for (int patch = 1; patch <= 5; ++patch) {
        m_status[patch - 1] =
            patch == a || patch == b ? 0 : Helper::getRandomIntBetweenBothInclusive(1, 2);
    }
}

void GameScene::delayedIsTouchEnabled() {
    unschedule("delayedIsTouchEnabled");
    setTouchEnabled(true);
}

void GameScene::onEntranceFinished() {
    Layer::onEntranceFinished();
    // Paired with unscheduleCount() in onExit(), so the clock counts only while the screen is on
    // stage.
    manager()->scheduleCount();
    if (hasHints()) addHintButton();
    // Has to follow addHintButton(): a hint button that does not exist yet would be skipped and
    // left unplaced.
    positionItemsBeforeLoadingAds();

    const int world = manager()->getworld();
    const int level = manager()->getlevel();
    // In classic and expert the banner stays away on level 1 of every world and on levels 2 to 4
    // of world 1. World 1 level 4 has none, world 2 level 2 has one.
    const bool quietLevel = level == 1 || (world == 1 && level >= 2 && level <= 4);
    const bool classicOrExpert = mode() == GameModeClassic || mode() == GameModeMM;
    if (!(classicOrExpert && quietLevel)) Helper::showAdBottomNormal();
}

void GameScene::addHintButton() {
    m_hintItem = PictureButton::create(
        "hint.png", [this](engine::MenuItem*) { call_hintItem(); }, PictureButton::Disabled::Grey);
    updateHintItemDisable();
    auto* menu = engine::Menu::create({m_hintItem});
    menu->setPosition(0, 0);
    addChild(menu, kTopZ, kTagHintMenu);
    // Pulses only if updateHintItemDisable() above left the button usable.
    if (m_hintItem->isEnabled()) Helper::animatePulseWithNode(m_hintItem);
}

void GameScene::onExit() {
    Helper::hideAd();
    if (hasHints()) {
        removeChildByTag(kTagHintMenu, true);
        // The button goes with its menu, so the raw pointer is dropped; place() and
        // updateHintItemDisable() check for null. A new entrance builds a fresh button.
        m_hintItem = nullptr;
    }
    manager()->unscheduleCount();
    engine::Director::instance().removeWheelDelegate(this);
    // Forgets fingers still down, so none of them carries on a gesture after the screen has left.
    m_gesture.clear();
    Layer::onExit();
}

void GameScene::positionItemsBeforeLoadingAds() {
    const int m = mode();
    place(m_clockIcon, kClockX.forMode(m));
    place(m_timeLabel, kTimeX.forMode(m));
    place(m_hintItem, kHintX.forMode(m));
    place(m_hintCountLabel, kHintCountX.forMode(m));
    place(m_foundLabel, kFoundX.forMode(m));
    place(m_scoreLabel, kScoreX);
    place(m_pauseItem, kPauseX);
}

void GameScene::registerWithTouchDispatcher() {
    engine::Director& director = engine::Director::instance();
    director.touchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
    // The wheel joins along with the touches and is taken off again in onExit().
    director.addWheelDelegate(this);
}

void GameScene::onBackKey() {
    call_pauseItem();
}

bool GameScene::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 point = Helper::locationFromTouch(touch);
    engine::Vec2 framePoint;
    bool onRight = false;
    if (!framePointOf(point, framePoint, onRight)) return true;  // beside the photos: nothing
    // Returning false leaves the touch unclaimed, so it can go on to the mask, which comes later
    // in priority.
    if (manager()->getwithMask() && onRight) return false;       // the mask takes it
    // Zoomable modes only record the finger here and judge it when it lifts; versus judges at once
    // and never feeds the gesture.
    if (zoomable()) {
        m_gesture.begin(touch->id(), framePoint);
    } else {
        judgeTap(point);
    }
    return true;
}

void GameScene::onTouchMoved(engine::Touch* touch) {
    engine::Vec2 framePoint;
    bool onRight = false;
    // A finger keeps the photo it landed on, wherever it travels.
    if (!framePointOf(touch->startLocation(), framePoint, onRight)) return;
    if (m_gesture.move(touch->id(), framePointOnSide(touch->location(), onRight))) applyZoom();
}

void GameScene::onTouchEnded(engine::Touch* touch) {
    if (m_gesture.end(touch->id())) judgeTap(touch->startLocation());
}

void GameScene::onTouchCancelled(engine::Touch* touch) {
    m_gesture.cancel(touch->id());
}

bool GameScene::onWheel(engine::Vec2 point, float steps) {
    if (!zoomable() || !isTouchEnabled() || !isRunning()) return false;
    engine::Vec2 framePoint;
    bool onRight = false;
    if (!framePointOf(point, framePoint, onRight)) return false;
    // The photo point under the pointer is read first and shown again at the same frame point, so
    // it stays put while the scale changes. Two steps multiply the scale by 1.5625, and one step
    // back by 0.8.
    m_zoom.show(m_zoom.photoAt(framePoint), framePoint,
                m_zoom.scale() * std::pow(kWheelStepZoom, steps));
    applyZoom();
    return true;
}

bool GameScene::framePointOf(engine::Vec2 point, engine::Vec2& framePoint, bool& onRight) const {
    // A fingertip just beside a photo may still find a difference at its edge.
    const auto near = [point](const engine::Rect& photo) {
        return photo.distanceTo(point) <= kFingertip;
    };
    if (!near(kLeftPhoto) && !near(kRightPhoto)) return false;
    // The photos end at 390 and begin at 410, so with a 5-point margin no point is near both and
    // the left test alone decides.
    onRight = !near(kLeftPhoto);
    framePoint = framePointOnSide(point, onRight);
    return true;
}

engine::Vec2 GameScene::framePointOnSide(engine::Vec2 point, bool onRight) const {
    engine::Vec2 framePoint = point - (onRight ? kRightPhotoOrigin : kLeftPhotoOrigin);
    // Mirroring is undone here so that both photos share one coordinate system, that of the left
    // photo.
    if (onRight && manager()->getmirrorFlip()) framePoint.x = kPhotoSize - framePoint.x;
    return framePoint;
}

// Reverses framePointOnSide() after the zoom is taken out. On a mirrored right photo x = 500
// becomes 370 - 90 = 280; if the zoom leaves that unchanged, it turns back into 90 and then 500.
engine::Vec2 GameScene::unzoomed(engine::Vec2 framePoint, bool onRight) const {
    engine::Vec2 photoPoint = m_zoom.photoAt(framePoint);
    if (!onRight) return kLeftPhotoOrigin + photoPoint;
    if (manager()->getmirrorFlip()) photoPoint.x = kPhotoSize - photoPoint.x;
    return kRightPhotoOrigin + photoPoint;
}

void GameScene::judgeTap(engine::Vec2 point) {
    engine::Vec2 framePoint;
    bool onRight = false;
    if (!framePointOf(point, framePoint, onRight)) return;
    const engine::Vec2 tapped = unzoomed(framePoint, onRight);
    // The fingertip's reach is the same on the screen at every zoom.
    float reach = kFingertip / m_zoom.scale();
    Spot* nearest = nullptr;
    for (Spot* spot : m_spots) {
        if (!spot) continue;
        const float distance = spot->tapDistance(tapped);
        // A spot exactly at the limit still counts while none has been chosen; after that only a
        // strictly nearer one wins, so on a tie the lower patch number keeps the tap.
        if (distance < reach || (!nearest && distance == reach)) {
            nearest = spot;
            reach = distance;
        }
    }
    // Any spot within reach takes the tap, whether or not it is already shown, so such a tap is
    // never charged as a miss.
    if (nearest) {
        nearest->takeTap(tapped);
        return;
    }
    const bool onLeft = kLeftPhoto.containsPoint(point);
    // The fingertip margin helps only to find differences: a tap there that reaches none costs
    // nothing, because a miss needs a point inside a photo.
    if (onLeft || kRightPhoto.containsPoint(point)) chargeMiss(point, onLeft);
}

void GameScene::chargeMiss(engine::Vec2 point, bool onLeft) {
    GameManager* gm = manager();
    auto* cross = Mark::mark(false);
    // The cross stays at the raw screen point and is not among the nodes applyZoom() moves.
    cross->setPosition(point);
    addChild(cross, kTopZ);
    Helper::playEffect("spotwrong.mp3");

    gm->setduration(gm->getduration() + kWrongTapSeconds);
    // Stops a countdown at zero: with a limit of 90 and 80 seconds used, the penalty gives 100,
    // which is cut to 90. Modes that show time used have no such cap.
    if (showsTimeLeft() && gm->getduration() >= gm->gettimeLimit()) {
        gm->setduration(gm->gettimeLimit());
    }
    if (mode() == GameModeChallenge) {
        const int score = gm->getscoreForChallengeMode() - kWrongTapPoints;
        // The score never drops below zero: 30 points minus 50 leaves 0.
        gm->setscoreForChallengeMode(score < 0 ? 0 : score);
        if (m_scoreLabel) m_scoreLabel->setString(str(gm->getscoreForChallengeMode()));
    }
    showTimeLeftOrUsed();
    if (mode() == GameModeVS) {
        // The miss goes to the player whose photo was tapped.
        gm->addScoreThisMethodDontAddFoundAgainSoUseSeperatelyWithAddFoundFromLeftIsYesCorrectIsYes(
            onLeft, false);
    }
}

void GameScene::applyZoom() {
    const engine::AffineTransform left = m_zoom.transformFor(kLeftPhotoOrigin, false);
    const engine::AffineTransform right =
        m_zoom.transformFor(kRightPhotoOrigin, manager()->getmirrorFlip());
    for (engine::Node* child : children()) {
        const int tag = child->tag();
        const bool photo = tag == kTagLeftPhoto || tag == kTagRightPhoto;
        // Only the two photos and tags 691 to 710 take the zoom; borders, mask, bar and marks are
        // passed over.
        if (!photo && (tag < kTagFirstPatch || tag > kTagLastCircle)) continue;
        // Relies on the tag scheme, odd for left and even for right; a new tag in this range must
        // keep to it.
        const bool onLeft = tag % 2 == 1;
        child->setAdditionalTransform(onLeft ? left : right);
        // Unzoomed nothing strays beyond its frame; a clip would only cost draw batches.
        if (m_zoom.isZoomed()) {
            child->setClipRect(onLeft ? kLeftPhoto : kRightPhoto);
        } else {
            child->clearClipRect();
        }
    }
}

bool GameScene::zoomable() const {
    return mode() != GameModeVS;
}

void GameScene::showTimeLeftOrUsed() {
    const GameManager* gm = manager();
    // With a limit of 60 and 45 seconds used, countdown modes show 15 and the others 45.
    const int shown = showsTimeLeft() ? gm->gettimeLimit() - gm->getduration() : gm->getduration();
    m_timeLabel->setString(str(shown));
}

bool GameScene::showsTimeLeft() const {
    return mode() == GameModeClassic || mode() == GameModeMM || mode() == GameModeChallenge;
}

// Hints exist in exactly the countdown modes, so a change to showsTimeLeft() also moves the hint
// button and its count.
bool GameScene::hasHints() const {
    return showsTimeLeft();
}

void GameScene::updateFoundLabel() {
    if (!m_foundLabel) return;
    const GameManager* gm = manager();
    if (mode() == GameModeVS) {
        m_foundLabel->setString(str(gm->getleftPlayerScoreForVSMode()) + "  vs  " +
                                str(gm->getrightPlayerScoreForVSMode()));
    } else {
        m_foundLabel->setString(str(gm->getfound()) + "/" + str(gm->getnumDiffs()));
    }
}

void GameScene::updateHintItemDisable() {
    if (!m_hintItem) return;
    const GameManager* gm = manager();
    if (gm->gethint() == 0 || gm->getfound() == gm->getnumDiffs()) m_hintItem->setEnabled(false);
}

void GameScene::updateNumOfHintLabel() {
    if (m_hintCountLabel) m_hintCountLabel->setString("X " + str(manager()->gethint()));
}

void GameScene::call_hintItem() {
    GameManager* gm = manager();
    if (gm->gethint() <= 0) return;
    Helper::playEffect("usehint.mp3");
    // Reveals the lowest-numbered difference not shown yet; null entries are patches that are no
    // difference.
    for (int patch = 1; patch <= 5; ++patch) {
        Spot* candidate = m_spots[patch - 1];
        if (candidate && !candidate->getshown()) {
            candidate->show();
            break;
        }
    }
    // Comes before the two updates, which read the new count: the last hint leaves 0, which
    // disables the button and shows "X 0".
    gm->sethint(gm->gethint() - 1);
    updateHintItemDisable();
    updateNumOfHintLabel();
}

void GameScene::call_pauseItem() {
    Helper::playEffectButtonClicked();
    manager()->pauseGame();
}

Spot* GameScene::spot(int patch) const {
    return patch >= 1 && patch <= 5 ? m_spots[patch - 1] : nullptr;
}

int GameScene::status(int patch) const {
    // 0 stands both for a patch number outside 1..5 and for a patch that is no difference.
    return patch >= 1 && patch <= 5 ? m_status[patch - 1] : 0;
}

const engine::PlistDictionary* GameScene::packageData(int world) const {
    // m_packageDataWorld keeps its value after init(), but the pointer is null by then, so later
    // callers get null even for the right world.
    return world == m_packageDataWorld ? m_packageData : nullptr;
}
