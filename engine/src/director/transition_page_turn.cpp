// The page turn: the outgoing scene curls away like a book's page.
#include "engine/director/transition_page_turn.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/director/director.h"
#include "engine/render/renderer.h"

namespace engine {

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards) {
    auto* transition = new TransitionPageTurn();
    transition->m_backwards = backwards;
    return autoreleasedOrNull(transition, transition->init(duration, scene));
}

namespace {

// The page rolls around a cylinder whose axis sweeps across it, tilted so that the bottom
// right corner lifts first.
constexpr int kPageColumns = 32;
constexpr int kPageRows = 20;
constexpr float kCurlRadiusOverWidth = 0.08f;
constexpr float kTiltDegrees = 15;
constexpr Color4B kPageBack{215, 215, 215, 255};

struct CurledPoint {
    Vec2 position;
    bool back;  // rolled over: the page's reverse faces the viewer
};

/// Where `p` of the flat page lies once the page is rolled past the fold at distance `fold`
/// along `normal`.
CurledPoint curl(Vec2 p, Vec2 normal, float fold, float radius) {
    const float beyond = p.x * normal.x + p.y * normal.y - fold;
    if (beyond <= 0) return {p, false};
    const float angle = beyond / radius;
    const float pi = std::numbers::pi_v<float>;
    // On the cylinder the point sits at r·sin(angle) past the fold; beyond half a turn it lies
    // flat again on top, travelling back.
    const float along = angle < pi ? radius * std::sin(angle) : -(beyond - pi * radius);
    return {p - normal * (beyond - along), angle > pi / 2};
}

}  // namespace

void TransitionPageTurn::drawTransition(Renderer& renderer, float t) {
    // Forwards the old scene curls away; backwards the new one uncurls onto the old.
    Scene* page = m_backwards ? m_in.get() : m_out.get();
    Scene* under = m_backwards ? m_out.get() : m_in.get();
    const float progress = m_backwards ? 1 - t : t;
    if (under) under->visit(renderer, AffineTransform::identity());
    if (!page || progress >= 1) return;

    const Size size = Director::instance().designSize();
    auto target = renderer.createRenderTarget();
    if (!target) return;
    renderer.pushRenderTarget(*target);
    page->visit(renderer, AffineTransform::identity());
    renderer.popRenderTarget();
    Texture* picture = target->texture();
    if (!picture) return;

    const float tilt = kTiltDegrees * std::numbers::pi_v<float> / 180;
    const Vec2 normal(std::cos(tilt), -std::sin(tilt));
    const float radius = size.width * kCurlRadiusOverWidth;
    // From touching the page's far corner to having rolled all of it past its near corner.
    const float start = size.width * normal.x;
    const float end = size.height * normal.y - std::numbers::pi_v<float> * radius * 2;
    const float fold = start + (end - start) * progress;

    std::vector<Vertex> front;
    std::vector<Vertex> back;
    for (int row = 0; row < kPageRows; ++row) {
        for (int column = 0; column < kPageColumns; ++column) {
            Vertex corners[4];
            bool reversed = false;
            const int offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                const Vec2 flat(size.width * float(column + offsets[i][0]) / kPageColumns,
                                size.height * float(row + offsets[i][1]) / kPageRows);
                const CurledPoint curled = curl(flat, normal, fold, radius);
                reversed = reversed || curled.back;
                corners[i] = {curled.position, Vec2(flat.x / size.width, 1 - flat.y / size.height)};
            }
            std::vector<Vertex>& out = reversed ? back : front;
            out.insert(out.end(),
                       {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
        }
    }
    renderer.drawTriangles(picture, front.data(), int(front.size()), Color4B());
    renderer.drawTriangles(picture, back.data(), int(back.size()), kPageBack);
}

}  // namespace engine
