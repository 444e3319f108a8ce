/*
 * Makes a sprite that runs its own short life: init picks the picture and sets timers, and each
 * timer starts an action sequence. The caller only places and scales it.
 */
#include "Mark.h"

#include "Helper.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/render/texture.h"

namespace {
// Leaves the caller time to set the scale first. ScaleBy multiplies what it finds, so 0.5 goes to
// 1.5 and then to 1.0.
constexpr float kPopDelay = 0.02f;
constexpr float kPopStepSeconds = 0.2f;
// Counted from creation, like the pop. The pop ends at about 0.42 s, so the fade starts on a cross
// that has stopped growing.
constexpr float kFadeDelay = 0.5f;
constexpr float kFadeSeconds = 0.5f;
constexpr std::uint8_t kOpacity = 180;
}  // namespace

Mark* Mark::mark(bool yes) {
    auto* mark = new Mark();
    mark->initWithYN(yes);
    mark->autorelease();
    return mark;
}

bool Mark::initWithYN(bool yes) {
    if (!initWithFile(yes ? "circle.png" : "cross.png")) return false;
    m_yes = yes;
    scheduleOnce(
        "delayedAction", [this] { delayedAction(); }, kPopDelay);
    if (!yes) {
        setAnchorPoint(engine::Vec2(0.6f, 0.61f));
        setRotation(float(Helper::getRandomIntBetweenBothInclusive(0, 360)));
        setColor(engine::colors::kRed);
        scheduleOnce(
            "autoremove", [this] { autoremove(); }, kFadeDelay);
    }
    setOpacity(kOpacity);
    return true;
}

void Mark::delayedAction() {
    unschedule("delayedAction");
    runAction(engine::Sequence::create({engine::ScaleBy::create(kPopStepSeconds, 3.0f),
                                        engine::ScaleBy::create(kPopStepSeconds, 0.6666667f)}));
}

void Mark::autoremove() {
    unschedule("autoremove");
    runAction(engine::Sequence::create(
        {engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()}));
}
