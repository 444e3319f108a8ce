#include "ZoomView.h"

#include <algorithm>

#include "GameScene.h"

namespace {
constexpr float kSize = GameScene::kPhotoSize;
constexpr float kHalf = kSize / 2;
}  // namespace

void ZoomView::reset() {
    m_scale = 1;
    m_centre = engine::Vec2(kHalf, kHalf);
}

engine::Vec2 ZoomView::photoAt(engine::Vec2 framePoint) const {
    return m_centre + (framePoint - engine::Vec2(kHalf, kHalf)) * (1 / m_scale);
}

void ZoomView::show(engine::Vec2 photoPoint, engine::Vec2 framePoint, float scale) {
    m_scale = std::clamp(scale, 1.0f, kMaxScale);
    const engine::Vec2 centre =
        photoPoint - (framePoint - engine::Vec2(kHalf, kHalf)) * (1 / m_scale);
    // The frame shows kSize / scale of the photo; its centre stays that half inside the edges.
    const float margin = kHalf / m_scale;
    m_centre = engine::Vec2(std::clamp(centre.x, margin, kSize - margin),
                            std::clamp(centre.y, margin, kSize - margin));
}

engine::AffineTransform ZoomView::transformFor(engine::Vec2 frameOrigin, bool mirrored) const {
    const engine::Vec2 centre = mirrored ? engine::Vec2(kSize - m_centre.x, m_centre.y) : m_centre;
    // A screen point P at photo offset P − origin goes to origin + half + (P − origin − centre)·s.
    const engine::Vec2 shift =
        frameOrigin + engine::Vec2(kHalf, kHalf) - (frameOrigin + centre) * m_scale;
    return engine::AffineTransform::scale(m_scale, m_scale)
        .then(engine::AffineTransform::translation(shift.x, shift.y));
}
