// The old scene fades into a colour, the new one out of it.
#include "engine/director/transition_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/director/director.h"
#include "engine/render/renderer.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    auto* transition = new TransitionFade();
    transition->m_color = color;
    return autoreleasedOrNull(transition, transition->init(duration, scene));
}

void TransitionFade::drawTransition(Renderer& renderer, float t) {
    // The old scene fades to the colour in the first half, the new one out of it in the second.
    Scene* shown = t < 0.5f ? m_out.get() : m_in.get();
    const float cover = t < 0.5f ? t * 2 : (1 - t) * 2;
    if (shown) shown->visit(renderer, AffineTransform::identity());
    const auto alpha = std::uint8_t(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255));
    const Size size = Director::instance().designSize();
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height),
                             Vec2(0, size.height)};
    renderer.drawQuad(nullptr, corners, Rect(), Color4B(m_color, alpha));
}

}  // namespace engine
