/*
 * Makes one patch of a photo, places it on the left photo, the right one, both or neither, and
 * turns a tap into a found difference. Initialisation loads the picture, reads the patch's corner
 * into m_rect and adds the spot to the play screen itself. tapDistance measures a tap against the
 * patch; takeTap scores it and calls show(), which counts the find and circles the place on both
 * photos. m_rect stays in unmirrored photo coordinates with y down, and placing or tapping
 * converts to screen coordinates with y up.
 */
#include "Spot.h"

#include <cstdlib>
#include <limits>

#include "GameManager.h"
#include "GameScene.h"
#include "Helper.h"
#include "Mark.h"
#include "PackageData.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"

namespace {
constexpr float kPhotoSize = GameScene::kPhotoSize;
constexpr engine::Vec2 kLeftPhoto = GameScene::kLeftPhotoOrigin;
constexpr engine::Vec2 kRightPhoto = GameScene::kRightPhotoOrigin;
constexpr int kLeftZ = 45;
constexpr int kRightZ = 15;
constexpr int kLeftMarkZ = 50;
constexpr int kRightMarkZ = 48;
constexpr int kRightMarkUnderMaskZ = 18;
// With the mask on, the right photo is read through it, never tapped.
constexpr float kMaskedTapX = 408;

// Taps either side of the gap's middle belong to that photo (a fingertip may land just
// outside a photo and still find a difference at its edge).
constexpr float kGapMiddle = (kLeftPhoto.x + kPhotoSize + kRightPhoto.x) / 2;
}  // namespace

Spot* Spot::spotWithWorldLevelImageSpotStatus(int world, int level, int image, int patch,
                                              int status) {
    auto* spot = new Spot();
    if (!spot->initWithWorldLevelImageSpotStatus(world, level, image, patch, status)) {
        spot->release();
        return nullptr;
    }
    spot->autorelease();
    return spot;
}

bool Spot::initWithWorldLevelImageSpotStatus(int world, int level, int image, int patch,
                                             int status) {
    m_world = world;
    m_level = level;
    m_image = image;
    m_patch = patch;
    engine::Sprite* picture = Helper::playPatchSprite(world, level, image, patch);
    if (picture && picture->texture()) {
        if (!initWithTexture(picture->texture())) return false;
        // The scale has to be set before findRect, which multiplies the content size by it.
        setScale(picture->scaleX());
    } else {
        // An empty spot: it can still be revealed by a hint, so the photo can be finished.
        engine::log("Spot: no picture for %s",
                    Helper::patchFileName(world, level, image, patch).c_str());
        if (!Sprite::init()) return false;
    }
    // Tags go in pairs, left then right: patch 3 gets offsets 4 and 5 from the first patch tag,
    // and its circles the same offsets from the first circle tag.
    m_nodeTag = GameScene::kTagFirstPatch + 2 * (patch - 1);
    m_markTag = GameScene::kTagFirstCircle + 2 * (patch - 1);
    m_status = status;
    m_shown = false;
    setAnchorPoint(engine::Vec2(0, 0));
    findRect();

    // The patch's lower left corner, measured from the photo's bottom: a rect at y 50 with height
    // 60 gives kPhotoSize - 110.
    const engine::Vec2 p(m_rect.origin.x, kPhotoSize - m_rect.origin.y - m_rect.size.height);
    const bool mirrored = GameManager::sharedManager()->getmirrorFlip();
    GameScene* scene = GameScene::sharedScene();
    switch (status) {
        case 1:
            setPosition(kLeftPhoto + p);
            if (scene) scene->addChild(this, kLeftZ, m_nodeTag);
            break;
        case 2:
            setPosition(rightPhotoPosition(mirrored));
            setFlipX(mirrored);
            if (scene) scene->addChild(this, kRightZ, m_nodeTag + 1);
            break;
        default:
            // No difference: the patch is on both photos or on neither.
            if (Helper::getRandomBoolHalfHalf() && scene) {
                setPosition(kLeftPhoto + p);
                scene->addChild(this, kLeftZ, m_nodeTag);
                // The twin is a plain Sprite, so PhotoRecord, which looks for Spot children of
                // status 0, lists the pair once.
                auto* twin = engine::Sprite::createWithTexture(texture());
                twin->setScale(scaleX());
                twin->setAnchorPoint(engine::Vec2(0, 0));
                twin->setPosition(rightPhotoPosition(mirrored));
                twin->setFlipX(mirrored);
                scene->addChild(twin, kRightZ, m_nodeTag + 1);
            }
            break;
    }
    return true;
}

// Mirroring moves the left edge besides flipping the picture: with x 20 and width 50 the patch
// starts kPhotoSize - 70 into the right photo.
engine::Vec2 Spot::rightPhotoPosition(bool mirrored) const {
    const float x = mirrored ? kPhotoSize - m_rect.origin.x - m_rect.size.width : m_rect.origin.x;
    return kRightPhoto + engine::Vec2(x, kPhotoSize - m_rect.origin.y - m_rect.size.height);
}

// A missing dictionary or key gives an empty string, which findRect reads as 0.
std::string Spot::valueForKey(const std::string& key, const engine::PlistDictionary* dict) {
    if (!dict) return {};
    auto it = dict->find(key);
    return it == dict->end() ? std::string() : it->second;
}

std::string Spot::dataFileName(int world) {
    return corvana::format::packageDataName(world);
}

void Spot::findRect() {
    // The play screen reads the file once for the spots it makes; any other spot reads it.
    const GameScene* scene = GameScene::sharedScene();
    const engine::PlistDictionary* shared = scene ? scene->packageData(m_world) : nullptr;
    // Loaded only when the screen shares no data for this world. It has to live as long as dict,
    // which may point to it.
    const engine::PlistDictionary own =
        shared ? engine::PlistDictionary() : engine::loadPlist(dataFileName(m_world));
    const engine::PlistDictionary* dict = shared ? shared : &own;
    const auto corner = [&](corvana::format::Axis axis) {
        // atoi: leading blanks, a sign and the leading digits; 0 when there are none.
        const std::string key = corvana::format::patchCornerKey(m_level, m_image, m_patch, axis);
        return float(std::atoi(valueForKey(key, dict).c_str()));
    };
    const float x = corner(corvana::format::Axis::X);
    const float y = corner(corvana::format::Axis::Y);
    // In photo points: a doubled patch is drawn at half scale.
    const engine::Size size(contentSize().width * scaleX(), contentSize().height * scaleY());
    m_rect = engine::Rect(x, y, size.width, size.height);
    // The edge flags need an exact match: a patch that ends one point short of the border does not
    // touch it. markCentre relies on them.
    m_top = y == 0;
    m_left = x == 0;
    m_right = x + size.width - 1 == kPhotoSize - 1;
    m_bottom = y + size.height - 1 == kPhotoSize - 1;
}

// A tap on the right photo is first carried over to the left one, so one rectangle serves both.
// Infinity means the spot cannot be hit: it is no difference, or the mask is on and the tap lies
// right of kMaskedTapX. A spot already found still answers its distance; takeTap is what ignores
// it.
float Spot::tapDistance(engine::Vec2 tapped) const {
    constexpr float kOutOfReach = std::numeric_limits<float>::infinity();
    if (m_status == 0) return kOutOfReach;
    const GameManager* manager = GameManager::sharedManager();
    if (manager->getwithMask() && tapped.x > kMaskedTapX) return kOutOfReach;

    engine::Vec2 point = tapped;
    if (point.x > kGapMiddle) {
        // With mirroring the tap is reflected about x 400, so 500 becomes 300; without it the tap
        // shifts by the distance between the two photos.
        point.x =
            manager->getmirrorFlip() ? 800 - point.x : point.x - (kRightPhoto.x - kLeftPhoto.x);
    }
    const engine::Rect onLeftPhoto(kLeftPhoto.x + m_rect.origin.x,
                                   kLeftPhoto.y + kPhotoSize - m_rect.origin.y - m_rect.size.height,
                                   m_rect.size.width, m_rect.size.height);
    return onLeftPhoto.distanceTo(point);
}

void Spot::takeTap(engine::Vec2 tapped) {
    if (m_shown) return;
    Helper::playEffect("spotright.mp3");
    // The unconverted x decides the side, and the gap's middle itself counts as left, as in
    // tapDistance.
    const bool fromLeft = tapped.x <= kGapMiddle;
    GameManager::sharedManager()
        ->addScoreThisMethodDontAddFoundAgainSoUseSeperatelyWithAddFoundFromLeftIsYesCorrectIsYes(
            fromLeft, true);
    show();
}

// A 40 by 40 patch at (0, 100) has its middle at (20, 120); touching the left edge moves that to
// (10, 120). Shifts for opposite edges cancel out.
engine::Vec2 Spot::markCentre() const {
    const float width = m_rect.size.width;
    const float height = m_rect.size.height;
    engine::Vec2 centre = m_rect.origin + engine::Vec2(width / 2, height / 2);
    // Towards the photo edges the patch touches, a quarter of its size.
    if (m_top) centre.y -= height / 4;
    if (m_bottom) centre.y += height / 4;
    if (m_left) centre.x -= width / 4;
    if (m_right) centre.x += width / 4;
    return centre;
}

// Does not look at m_shown: each call counts another find and makes two more circles, so the
// caller has to check first, as takeTap does.
void Spot::show() {
    m_shown = true;
    GameManager* manager = GameManager::sharedManager();
    manager->addFound();

    Mark* first = Mark::mark(true);
    Mark* second = Mark::mark(true);
    const engine::Color3B color = Helper::getRandomColor3B();
    first->setColor(color);
    second->setColor(color);

    const float width = m_rect.size.width;
    const float height = m_rect.size.height;
    // Half the patch size: the pop doubles it.
    const engine::Rect box = first->boundingBox();
    // For a patch 60 wide and a circle 120 wide the scale is 0.25, so the circle starts 30 wide.
    // The check avoids dividing by an empty box; the circles then keep their own scale.
    if (box.size.width > 0 && box.size.height > 0) {
        for (Mark* mark : {first, second}) {
            mark->setScaleX(width / box.size.width * 0.5f);
            mark->setScaleY(height / box.size.height * 0.5f);
        }
    }

    const engine::Vec2 centre = markCentre();
    const float y = kLeftPhoto.y + kPhotoSize - centre.y;
    first->setPosition(kLeftPhoto.x + centre.x, y);
    // Only x depends on mirroring; both circles share the same height.
    second->setPosition(
        kRightPhoto.x + (manager->getmirrorFlip() ? kPhotoSize - centre.x : centre.x), y);

    if (engine::Node* screen = parent()) {
        // A spot without a parent is still counted as found, but its circles go on no screen and
        // the mark pointers stay as they were.
        screen->addChild(first, kLeftMarkZ, m_markTag);
        screen->addChild(second, manager->getwithMask() ? kRightMarkUnderMaskZ : kRightMarkZ,
                         m_markTag + 1);
        m_leftMark = first;
        m_rightMark = second;
    }
    // The circles zoom with the photos they mark.
    if (GameScene* scene = GameScene::sharedScene(); scene && scene == parent()) scene->applyZoom();
}
