/*
 * Keeps a list of repeating timers, found by target pointer and key, and fires the due ones from
 * update, in the order they were added. Unscheduling first marks an entry and then lets
 * removeMarked erase it. While update walks the list, m_updating holds that erasing back, so its
 * indexes still fit when callbacks schedule or unschedule timers; the marked ones go once the walk
 * is over.
 */
#include "engine/director/scheduler.h"

#include <algorithm>

#include "engine/base/ref.h"
#include "engine/base/thread_check.h"

namespace engine {

// Marked timers don't count as found, so a key unscheduled and scheduled again within one update
// gets a new entry. The pointer leads into m_timers and goes stale when the vector grows or is
// erased from.
Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) {
    for (Timer& timer : m_timers) {
        if (!timer.removed && timer.target == target && timer.key == key) return &timer;
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback,
                         float interval, bool paused) {
    add(target, key, std::move(callback), interval, paused, nullptr);
}

void Scheduler::scheduleForNode(Ref* node, const std::string& key, Callback callback,
                                float interval, bool paused) {
    add(node, key, std::move(callback), interval, paused, node);
}

void Scheduler::add(const void* target, const std::string& key, Callback callback, float interval,
                    bool paused, Ref* node) {
    assertEngineThread();
    // Zero, and with it a negative interval, means firing on every update.
    interval = std::max(interval, 0.0f);
    // A known key is changed in place and keeps its elapsed time: with 0.3 s counted, a new
    // interval of 0.5 s is due after another 0.2 s.
    if (Timer* timer = find(target, key)) {
        timer->callback = std::move(callback);
        timer->interval = interval;
        timer->paused = paused;
        timer->node = node;
        return;
    }
    m_timers.push_back({target, key, std::move(callback), interval, 0, paused, false, node});
}

void Scheduler::removeMarked() {
    auto firstMarked = std::find_if(m_timers.begin(), m_timers.end(),
                                    [](const Timer& timer) { return timer.removed; });
    if (m_updating || firstMarked == m_timers.end()) return;
    // Stable, so the surviving timers keep their firing order.
    auto firstRemoved = std::stable_partition(firstMarked, m_timers.end(),
                                              [](const Timer& timer) { return !timer.removed; });
    // Callbacks die after the erase: one holding the last reference to a node would
    // re-enter the scheduler from the node's destructor.
    std::vector<Callback> dying;
    for (auto it = firstRemoved; it != m_timers.end(); ++it)
        dying.push_back(std::move(it->callback));
    m_timers.erase(firstRemoved, m_timers.end());
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Timer* timer = find(target, key)) {
        timer->removed = true;
        removeMarked();
    }
}

void Scheduler::unscheduleAllFor(const void* target) {
    for (Timer& timer : m_timers) {
        if (timer.target == target) timer.removed = true;
    }
    removeMarked();
}

void Scheduler::unscheduleAll() {
    for (Timer& timer : m_timers) timer.removed = true;
    removeMarked();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::pauseTarget(const void* target) {
    for (Timer& timer : m_timers) {
        if (timer.target == target && timer.node) timer.paused = true;
    }
}

void Scheduler::resumeTarget(const void* target) {
    for (Timer& timer : m_timers) {
        if (timer.target == target) timer.paused = false;
    }
}

void Scheduler::update(float dt) {
    assertEngineThread();
    m_updating = true;
    // Timers added by callbacks land behind `count` and start with the next frame.
    const std::size_t count = m_timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& timer = m_timers[i];
        // A paused timer gathers no time and resumes from where it stood.
        if (timer.removed || timer.paused) continue;
        timer.elapsed += dt;
        if (timer.interval > 0 && timer.elapsed + kTolerance < timer.interval) continue;
        const float sinceLastFire = timer.elapsed;
        // The overshoot carries over, capped at one interval. With an interval of 0.5 s, reaching
        // 0.6 leaves 0.1; after a 2 s hitch the remaining 1.5 is cut to 0.5, so the timer fires
        // once more on the next update instead of several times in a row. The lower bound covers
        // firing early within kTolerance.
        timer.elapsed =
            timer.interval > 0
                ? std::min(std::max(timer.elapsed - timer.interval, 0.0f), timer.interval)
                : 0;
        // The callback may unschedule or re-schedule its own timer (and the vector may grow),
        // so it runs from a local and goes back only when nobody replaced or removed it.
        // A live node timer means a live node: its destructor unschedules it.
        const RefPtr<Ref> holdNode(timer.node);
        Callback callback = std::move(timer.callback);
        timer.callback = nullptr;
        callback(sinceLastFire);
        Timer& after = m_timers[i];
        if (!after.removed && !after.callback) after.callback = std::move(callback);
    }
    m_updating = false;
    removeMarked();
}

}  // namespace engine
