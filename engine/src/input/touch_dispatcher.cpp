/*
 * Delivers touches to registered delegates in priority order and remembers, per finger id, which
 * of them claimed the touch. A beginning is offered to the handlers; later phases go only to the
 * claimers stored in m_touches, until an end or a cancel drops the entry. Callbacks may register,
 * unregister or dispatch again: while m_dispatchDepth is above zero, additions wait in
 * m_pendingAdds and removals are only marks, and the outermost dispatch applies both as it
 * returns.
 */
#include "engine/input/touch_dispatcher.h"

#include <algorithm>

#include "engine/base/thread_check.h"

namespace engine {

namespace {
// A receiver that is also a node is held while it is called: its callback may remove it.
Ref* holdable(TouchDelegate* delegate) {
    // Needs a live delegate, since the cast reads its type at run time. Gives null for a receiver
    // that is no Ref, and then nothing is held.
    return dynamic_cast<Ref*>(delegate);
}

template <class Handlers>
auto findHandler(Handlers& handlers, const TouchDelegate* delegate) {
    // Marked handlers are passed over, so a delegate removed during a dispatch can be added again
    // before that dispatch ends.
    return std::find_if(handlers.begin(), handlers.end(), [delegate](const auto& handler) {
        return handler.delegate == delegate && !handler.removed;
    });
}
}  // namespace

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    assertEngineThread();
    if (!delegate || hasDelegate(delegate)) return;
    Handler handler{delegate, priority, swallows, m_nextOrder++, false};
    if (m_dispatchDepth > 0) {
        m_pendingAdds.push_back(handler);
        return;
    }
    // Lowest priority first; a newcomer goes behind the receivers of its priority.
    auto at = std::upper_bound(
        m_handlers.begin(), m_handlers.end(), handler,
        [](const Handler& l, const Handler& r) { return l.priority < r.priority; });
    m_handlers.insert(at, handler);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    // A delegate added and removed within the same dispatch must not turn up when the pending
    // additions are committed.
    std::erase_if(m_pendingAdds, [delegate](const Handler& h) { return h.delegate == delegate; });
    auto it = findHandler(m_handlers, delegate);
    if (it != m_handlers.end()) {
        if (m_dispatchDepth > 0) {
            it->removed = true;
        } else {
            m_handlers.erase(it);
        }
    }
    // Takes effect at once even during a dispatch: the loop over the claimers checks this list
    // before each call.
    for (auto& [id, active] : m_touches) std::erase(active.claimers, delegate);
}

void TouchDispatcher::removeAllDelegates() {
    m_pendingAdds.clear();
    if (m_dispatchDepth > 0) {
        for (Handler& handler : m_handlers) handler.removed = true;
    } else {
        m_handlers.clear();
    }
    // With its entry gone, a touch being delivered stops at the next claimer.
    m_touches.clear();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return findHandler(m_handlers, delegate) != m_handlers.end() ||
           findHandler(m_pendingAdds, delegate) != m_pendingAdds.end();
}

void TouchDispatcher::commitPendingChanges() {
    // Marked handlers go first, so a delegate removed and re-added during the dispatch ends up in
    // the list once, at its new priority.
    std::erase_if(m_handlers, [](const Handler& h) { return h.removed; });
    std::vector<Handler> adds;
    adds.swap(m_pendingAdds);
    for (const Handler& handler : adds) {
        auto at = std::upper_bound(
            m_handlers.begin(), m_handlers.end(), handler,
            [](const Handler& l, const Handler& r) { return l.priority < r.priority; });
        m_handlers.insert(at, handler);
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, int id, Vec2 location) {
    assertEngineThread();
    if (phase == TouchPhase::Began) {
        // A beginning for a finger still down means its end was lost: cancel the old touch.
        if (auto lost = m_touches.find(id); lost != m_touches.end()) {
            // Runs before the depth is raised. In an outermost call the cancel therefore commits
            // its own changes, and the new touch already meets the updated handlers.
            dispatch(TouchPhase::Cancelled, id, lost->second.touch->location());
        }
    }
    ++m_dispatchDepth;
    auto found = m_touches.find(id);
    if (phase == TouchPhase::Began) {
        RefPtr<Touch> touch(new Touch(id, location));
        touch->release();  // the RefPtr holds the only reference
        std::vector<TouchDelegate*> claimers;
        // The list cannot grow or shrink during a dispatch (changes are deferred or marked),
        // so indexes stay valid across the callbacks.
        for (std::size_t i = 0; i < m_handlers.size(); ++i) {
            const Handler& handler = m_handlers[i];
            if (handler.removed) continue;
            const RefPtr<Ref> hold(holdable(handler.delegate));
            if (!handler.delegate->onTouchBegan(touch.get())) continue;
            // The claimer may have unregistered itself from inside onTouchBegan.
            if (m_handlers[i].removed) continue;
            claimers.push_back(handler.delegate);
            if (handler.swallows) break;
        }
        // A touch nobody claimed is not stored, so its later phases find no entry and do nothing.
        if (!claimers.empty()) m_touches[id] = ActiveTouch{touch, std::move(claimers)};
    } else if (found != m_touches.end()) {
        const RefPtr<Touch> touch = found->second.touch;
        // A cancelled touch keeps its last known location.
        if (phase != TouchPhase::Cancelled) touch->moveTo(location);
        // Iterates over a copy, because removeDelegate may erase from the stored list while a
        // callback runs.
        const std::vector<TouchDelegate*> claimers = found->second.claimers;
        for (TouchDelegate* delegate : claimers) {
            // Skip claimers removed by an earlier callback of this very event.
            auto current = m_touches.find(id);
            // Comparing the touch object, not just the id, notices when a callback has begun a new
            // touch with the same finger id.
            if (current == m_touches.end() || current->second.touch.get() != touch.get()) break;
            const auto& live = current->second.claimers;
            // Compares pointers only, so a delegate destroyed in the meantime is skipped before
            // anything reads it.
            if (std::find(live.begin(), live.end(), delegate) == live.end()) continue;
            const RefPtr<Ref> hold(holdable(delegate));
            switch (phase) {
                case TouchPhase::Moved:
                    delegate->onTouchMoved(touch.get());
                    break;
                case TouchPhase::Ended:
                    delegate->onTouchEnded(touch.get());
                    break;
                default:
                    delegate->onTouchCancelled(touch.get());
                    break;
            }
        }
        // The same identity check keeps a newer touch under this id from being erased along with
        // the old one.
        if (phase != TouchPhase::Moved) {
            auto current = m_touches.find(id);
            if (current != m_touches.end() && current->second.touch.get() == touch.get()) {
                m_touches.erase(current);
            }
        }
    }
    if (--m_dispatchDepth == 0) commitPendingChanges();
}

void TouchDispatcher::cancelAll() {
    std::vector<std::pair<int, Vec2>> touches;
    // Ids and locations are copied first, since each dispatch erases from m_touches. An id whose
    // touch an earlier callback already ended is simply not found.
    for (const auto& [id, active] : m_touches) touches.emplace_back(id, active.touch->location());
    for (const auto& [id, location] : touches) dispatch(TouchPhase::Cancelled, id, location);
}

}  // namespace engine
