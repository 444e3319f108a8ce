// The incoming scene slides in from a side, pushing the outgoing one out.
#include "engine/director/transition_slide.h"

#include "engine/director/director.h"

namespace engine {

namespace {

// Fast at first, then slowing to a stop: t = 0.5 already gives 0.75 of the way.
float easeOut(float t) {
    return 1 - (1 - t) * (1 - t);
}

}  // namespace

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    auto* transition = new TransitionSlideInL();
    return autoreleasedOrNull(transition, transition->init(duration, scene));
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
    auto* transition = new TransitionSlideInR();
    return autoreleasedOrNull(transition, transition->init(duration, scene));
}

// Both scenes move as one strip, always a full width apart. With direction() at -1, a width of 800
// and t = 0.5, the incoming scene stands at -200 and the outgoing one at 600.
void TransitionSlideInL::drawTransition(Renderer& renderer, float t) {
    const float width = Director::instance().designSize().width;
    const float incomingX = direction() * width * (1 - easeOut(t));
    if (m_out)
        m_out->visit(renderer, AffineTransform::translation(incomingX - direction() * width, 0));
    m_in->visit(renderer, AffineTransform::translation(incomingX, 0));
}

}  // namespace engine
