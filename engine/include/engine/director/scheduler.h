// Timers keyed by (target, name). A timer fires when the time since it last fired reaches its
// interval, at most once per frame; the remainder carries over, capped at one interval.
// Interval 0 fires every frame. Scheduling a scheduled key keeps one registration with the new
// interval. Unscheduling (itself or others) from inside a callback is safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class Scheduler {
  public:
    using Callback = std::function<void(float elapsed)>;

    /// Slack for frame times summed in floats: a 1 s timer (or action) driven by 1/60 s frames
    /// ends on frame 60, not now and then on frame 61.
    static constexpr float kTolerance = 1e-4f;

    /// `target` is not retained: unschedule before it dies (nodes do so themselves).
    /// A paused registration waits for resumeTarget. Director-level timer: any target, and
    /// pauseTarget / resumeTarget leave it running.
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  bool paused = false);
    /// A node's own timer: paused and resumed with the node leaving and entering the stage,
    /// and the node is held while its callback runs (the callback may drop its last owner).
    void scheduleForNode(Ref* node, const std::string& key, Callback callback, float interval,
                         bool paused);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllFor(const void* target);
    void unscheduleAll();
    bool isScheduled(const void* target, const std::string& key) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    /// One frame of `dt` seconds.
    void update(float dt);

  private:
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        float interval;
        float elapsed;
        bool paused;
        bool removed;
        Ref* node;  // a node's own timer: follows the stage, held while it runs
    };
    void add(const void* target, const std::string& key, Callback callback, float interval,
             bool paused, Ref* node);
    Timer* find(const void* target, const std::string& key);
    const Timer* find(const void* target, const std::string& key) const;
    /// Erases timers marked removed, unless an update is running.
    void removeMarked();

    std::vector<Timer> m_timers;
    bool m_updating = false;
};

}  // namespace engine
