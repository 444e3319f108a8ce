/*
 * Shows album photos one at a time and keeps the following one loaded beneath. Two positions are
 * tracked: the shown fields name the photo on screen, while the game manager's package, level and
 * photo name the prepared one, so the manager runs one step ahead. A timed step fades the current
 * photo out, then promotes the prepared one, refreshes the cover and stars, and prepares another.
 * A tap skips the fade: it works from the shown position, replaces both photos at once and
 * restarts the timer if the show is playing.
 */
#include "ImageSlideShow.h"

#include <algorithm>
#include <string>

#include "GameManager.h"
#include "Helper.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/sprite.h"

namespace {
constexpr int kWorlds = 15;
constexpr int kLevels = 8;
constexpr int kImages = 3;

constexpr int kTopZ = 1000;
constexpr int kCoverZ = 800;
constexpr int kCurrentZ = 2;
constexpr int kNextZ = 1;
constexpr const char* kSlideKey = "nextSlide";
constexpr const char* kTurnPage = "turnpage.mp3";

// The photo's box on screen: 460 × 460 with its bottom-left corner at (100, 10).
constexpr float kFrameX = 100;
constexpr float kFrameY = 10;
constexpr float kFrameSide = 460;
constexpr float kPhotoPixels = 370;
// The float nearest 460 / 370: a prepared 370 × 370 photo fills the frame.
constexpr float kNextPhotoScale = 1.2432432f;
constexpr float kFadeSeconds = 1.0f;

// Six stars, three classic and three expert, take off 6 × 35 = 210, so a fully solved level has an
// opacity of exactly 0 and the subtraction can't go below it.
constexpr int kCoverOpacityNoStars = 210;
constexpr int kCoverOpacityPerStar = 35;
constexpr int kMaxStars = 3;
constexpr std::uint8_t kStarOpacity = 100;
constexpr float kStarScale = 0.4f;
constexpr float kStarXs[3] = {240, 270, 300};
constexpr float kClassicRowY = 90;
constexpr float kExpertRowY = 40;

struct Photo {
    int world;
    int level;
    int image;
};

// Counts like an odometer, photo first, then level, then package: 1-8-3 becomes 2-1-1, and 15-8-3
// wraps round to 1-1-1.
Photo stepForward(Photo photo) {
    if (++photo.image > kImages) {
        photo.image = 1;
        if (++photo.level > kLevels) {
            photo.level = 1;
            if (++photo.world > kWorlds) photo.world = 1;
        }
    }
    return photo;
}

// Exact inverse of stepForward: 2-1-1 goes back to 1-8-3, and 1-1-1 wraps to 15-8-3.
Photo stepBack(Photo photo) {
    if (--photo.image < 1) {
        photo.image = kImages;
        if (--photo.level < 1) {
            photo.level = kLevels;
            if (--photo.world < 1) photo.world = kWorlds;
        }
    }
    return photo;
}

std::string captionFor(Photo photo) {
    return std::to_string(photo.world) + "-" + std::to_string(photo.level) + "-" +
           std::to_string(photo.image);
}

GameManager* manager() {
    return GameManager::sharedManager();
}

Photo managerPhoto() {
    return {manager()->getworld(), manager()->getlevel(), manager()->getimage()};
}

void setManagerPhoto(Photo photo) {
    manager()->setworld(photo.world);
    manager()->setlevel(photo.level);
    manager()->setimage(photo.image);
}

// A photo that cannot be made leaves an empty sprite of the usual size, so the frame keeps
// its shape, taps still land on it and the show goes on.
engine::Sprite* loadPhoto(Photo photo) {
    engine::Sprite* sprite = Helper::spriteWithEncrptedFile(
        Helper::photoFileName(photo.world, photo.level, photo.image));
    if (!sprite) {
        sprite = engine::Sprite::create();
        sprite->setContentSize({kPhotoPixels, kPhotoPixels});
    }
    // With the anchor in the bottom-left corner, scaling grows the photo up and to the right, so
    // it stays aligned with the frame whatever its size.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(kFrameX, kFrameY);
    return sprite;
}

void tintStars(const std::array<engine::Sprite*, kMaxStars>& row, int stars) {
    for (int i = 0; i < kMaxStars; ++i) {
        row[std::size_t(i)]->setColor(i < stars ? engine::colors::kYellow : engine::colors::kWhite);
    }
}
}  // namespace

ImageSlideShow* ImageSlideShow::create() {
    return engine::createAutoreleased<ImageSlideShow>();
}

bool ImageSlideShow::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);

    // The manager's position must be copied before setNextSprite runs below, because that call
    // moves the manager on to the following photo.
    const Photo shown = managerPhoto();
    m_shownWorld = shown.world;
    m_shownLevel = shown.level;
    m_shownImage = shown.image;

    for (const auto& [key, y] : {std::pair{"classic", kClassicRowY}, {"expert", kExpertRowY}}) {
        engine::Label* label =
            Helper::createLocalizedLabelWithString(key, engine::colors::kWhite, 18);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(120, y);
        addChild(label, kTopZ);
        Helper::animateWithNode(label);
    }

    for (auto [row, y] :
         {std::pair{&m_classicStars, kClassicRowY}, {&m_expertStars, kExpertRowY}}) {
        for (std::size_t i = 0; i < row->size(); ++i) {
            engine::Sprite* star = engine::Sprite::create("star.png");
            star->setOpacity(kStarOpacity);
            star->setScale(kStarScale);
            star->setPosition(kStarXs[i], y);
            addChild(star, kTopZ);
            Helper::animateWithNode(star);
            (*row)[i] = star;
        }
    }

    m_cover = engine::LayerColor::create(Helper::getCurrentThemeColor4B(), kFrameSide, kFrameSide);
    m_cover->setPosition(kFrameX, kFrameY);
    addChild(m_cover, kCoverZ);
    Helper::animateWithNode(m_cover);
    // Needs the cover and both star rows to exist already, since it sets the opacity of the one
    // and the colours of the others.
    updateMask();

    addCurrentPhoto();
    Helper::animateWithNode(m_currentPhoto);

    // Four points larger than the photo and shifted by two, so a white border of two points shows
    // on every side. At z-order 0 it lies beneath both photos.
    engine::LayerColor* frame =
        engine::LayerColor::create({255, 255, 255, 255}, kFrameSide + 4, kFrameSide + 4);
    frame->setPosition(kFrameX - 2, kFrameY - 2);
    addChild(frame, 0);
    Helper::animateWithNode(frame);

    m_caption = Helper::createTextLabelWithString(captionFor(shown));
    m_caption->setPosition(680, 460);
    addChild(m_caption, kTopZ);

    setNextSprite();
    Helper::animateWithNode(m_nextPhoto);
    addChild(m_nextPhoto, kNextZ);
    return true;
}

void ImageSlideShow::addCurrentPhoto() {
    m_currentPhoto = loadPhoto({m_shownWorld, m_shownLevel, m_shownImage});
    const engine::Size size = m_currentPhoto->contentSize();
    // Width and height are scaled separately, so a picture that isn't square is stretched to 460 ×
    // 460 rather than cropped. The empty sprite from loadPhoto has a real size too, which keeps
    // the division valid.
    m_currentPhoto->setScaleX(kFrameSide / size.width);
    m_currentPhoto->setScaleY(kFrameSide / size.height);
    addChild(m_currentPhoto, kCurrentZ);
}

void ImageSlideShow::dropPhoto(engine::Sprite*& photo) {
    if (!photo) return;
    photo->removeFromParent(true);
    photo = nullptr;
}

void ImageSlideShow::updateMask() {
    // A damaged store could hold any number; the cover and the rows know only 0 to 3.
    const int classic = std::clamp(
        Helper::getStarForClassicModeWithWorldLevel(m_shownWorld, m_shownLevel), 0, kMaxStars);
    const int expert = std::clamp(
        Helper::getStarForMMModeWithWorldLevel(m_shownWorld, m_shownLevel), 0, kMaxStars);
    // With two classic stars and one expert star the opacity is 210 - 35 × 3 = 105. The clamping
    // above keeps the result within 0 to 210, which fits the byte.
    m_cover->setOpacity(
        std::uint8_t(kCoverOpacityNoStars - kCoverOpacityPerStar * (classic + expert)));
    tintStars(m_classicStars, classic);
    tintStars(m_expertStars, expert);
}

void ImageSlideShow::setNextSprite() {
    Photo next{};
    // Each part is drawn independently, so random order may repeat a photo, even the one now on
    // screen.
    if (manager()->getslideShowRandomPlaying()) {
        next.world = Helper::getRandomIntBetweenBothInclusive(1, kWorlds);
        next.level = Helper::getRandomIntBetweenBothInclusive(1, kLevels);
        next.image = Helper::getRandomIntBetweenBothInclusive(1, kImages);
    } else {
        // Steps on from the manager's position, not the shown one. Callers must therefore leave
        // the manager at the photo that is, or is becoming, the current one.
        next = stepForward(managerPhoto());
    }
    setManagerPhoto(next);
    m_nextPhoto = loadPhoto(next);
    m_nextPhoto->setScale(kNextPhotoScale);
}

void ImageSlideShow::updateImage() {
    m_currentPhoto->setVisible(false);
    dropPhoto(m_currentPhoto);
    m_currentPhoto = m_nextPhoto;
    // Raises the promoted photo from z-order 1 to 2, leaving the lower place free for the one
    // prepared below.
    reorderChild(m_currentPhoto, kCurrentZ);
    // Until setNextSprite overwrites it, the manager's position still names the photo just
    // promoted. Reading it after that call would put the shown fields one photo ahead.
    const Photo shown = managerPhoto();
    m_shownWorld = shown.world;
    m_shownLevel = shown.level;
    m_shownImage = shown.image;
    updateMask();
    setNextSprite();
    addChild(m_nextPhoto, kNextZ);
}

void ImageSlideShow::nextSlide() {
    Helper::playEffect(kTurnPage);
    // The next photo lies beneath, so fading this one out reads as a cross-fade.
    m_currentPhoto->runAction(
        engine::Sequence::create({engine::FadeTo::create(kFadeSeconds, 0),
                                  engine::CallFunc::create([this] { updateImage(); })}));
    // The caption changes as the fade starts, and it comes from the manager because the shown
    // fields still name the old photo until updateImage runs.
    m_caption->setString(captionFor(managerPhoto()));
}

void ImageSlideShow::scheduleNextSlide() {
    // The duration is read once, here. A changed setting takes effect when the timer is scheduled
    // again.
    schedule(
        kSlideKey, [this](float) { nextSlide(); }, float(manager()->getslideShowImageDuration()));
}

void ImageSlideShow::unscheduleNextSlide() {
    unschedule(kSlideKey);
}

void ImageSlideShow::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
}

bool ImageSlideShow::onTouchBegan(engine::Touch* touch) {
    // Refusing the touch while an alert is up keeps the photo from changing beneath it.
    if (manager()->getisUnderAlert()) return false;
    const engine::Vec2 point = convertToNodeSpace(Helper::locationFromTouch(touch));
    // A touch beside the photo is still claimed, but changes nothing and leaves the timer running.
    // The box is in this layer's coordinates, hence the conversion above.
    if (!m_currentPhoto->boundingBox().containsPoint(point)) return true;

    Helper::playEffect(kTurnPage);
    // Restarting gives the chosen photo its full time on screen instead of what was left of the
    // previous interval. A paused show stays paused.
    if (manager()->getslideShowIsPlaying()) {
        unscheduleNextSlide();
        scheduleNextSlide();
    }
    const Photo shown{m_shownWorld, m_shownLevel, m_shownImage};
    // The middle lies at x = 100 + 230 = 330, which itself counts as forward. With 1-1-3 shown,
    // the right half gives 1-2-1 and the left half 1-1-2, in random order too.
    const Photo target = point.x >= kFrameX + kFrameSide / 2 ? stepForward(shown) : stepBack(shown);

    // Removal stops a running fade, so its updateImage never comes.
    dropPhoto(m_currentPhoto);
    // The manager has to be set back to the target before setNextSprite, which in sequential order
    // counts on from there.
    setManagerPhoto(target);
    m_shownWorld = target.world;
    m_shownLevel = target.level;
    m_shownImage = target.image;
    addCurrentPhoto();
    // Also corrects the caption when the tap interrupts a fade, as nextSlide has by then already
    // written the name of the photo it was fading to.
    m_caption->setString(captionFor(target));
    updateMask();

    dropPhoto(m_nextPhoto);
    setNextSprite();
    addChild(m_nextPhoto, kNextZ);
    return true;
}
