#include "PhotoGesture.h"

#include <algorithm>

namespace {
// Closer than this the fingers give no reliable spread to zoom by.
constexpr float kLeastSpread = 1;
}  // namespace

PhotoGesture::Finger* PhotoGesture::finger(int id) {
    const auto found = std::find_if(m_fingers.begin(), m_fingers.end(),
                                    [id](const Finger& finger) { return finger.id == id; });
    return found == m_fingers.end() ? nullptr : &*found;
}

void PhotoGesture::begin(int id, engine::Vec2 framePoint) {
    // A beginning for a finger still held means its end was lost.
    forget(id);
    if (m_fingers.size() >= 2) return;
    m_fingers.push_back({id, framePoint, framePoint, m_fingers.empty()});
    if (m_fingers.size() == 2) {
        // A second finger: neither of them taps any more.
        for (Finger& each : m_fingers) each.tapping = false;
        grab();
    }
}

void PhotoGesture::grab() {
    m_grabScale = m_view.scale();
    if (m_fingers.size() == 2) {
        const engine::Vec2 middle = (m_fingers[0].now + m_fingers[1].now) * 0.5f;
        m_grabbed = m_view.photoAt(middle);
        m_grabSpread = m_fingers[0].now.distance(m_fingers[1].now);
    } else if (m_fingers.size() == 1) {
        m_grabbed = m_view.photoAt(m_fingers[0].now);
    }
}

bool PhotoGesture::move(int id, engine::Vec2 framePoint) {
    Finger* moved = finger(id);
    if (!moved) return false;
    moved->now = framePoint;
    if (m_fingers.size() == 2) {
        const engine::Vec2 middle = (m_fingers[0].now + m_fingers[1].now) * 0.5f;
        const float spread = m_fingers[0].now.distance(m_fingers[1].now);
        const float scale = m_grabSpread >= kLeastSpread && spread >= kLeastSpread
                                ? m_grabScale * spread / m_grabSpread
                                : m_view.scale();
        m_view.show(m_grabbed, middle, scale);
        return true;
    }
    if (moved->tapping) {
        if (moved->now.distance(moved->start) <= kTapSlop) return false;
        // From here it drags; the view follows from where the finger landed.
        moved->tapping = false;
        m_grabbed = m_view.photoAt(moved->start);
    }
    if (!m_view.isZoomed()) return false;
    m_view.show(m_grabbed, moved->now, m_view.scale());
    return true;
}

bool PhotoGesture::end(int id) {
    const Finger* ended = finger(id);
    const bool tapped = ended && ended->tapping;
    forget(id);
    return tapped;
}

void PhotoGesture::cancel(int id) {
    forget(id);
}

void PhotoGesture::forget(int id) {
    const std::size_t before = m_fingers.size();
    std::erase_if(m_fingers, [id](const Finger& finger) { return finger.id == id; });
    // The finger left of a pinch drags on from where it is.
    if (before == 2 && m_fingers.size() == 1) grab();
}
