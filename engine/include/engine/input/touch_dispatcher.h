// Targeted touch dispatch: receivers sorted by priority (lowest first, equal priorities in
// order of registration). A swallowing claim hides the touch from the receivers after it.
// Each finger is its own touch. Changes to the receiver list during a dispatch take effect
// for the next touch; a receiver removed during a dispatch is not called again, and one that
// goes (unregistered, or destroyed) leaves the claims of every touch at once.
#pragma once

#include <map>
#include <vector>

#include "engine/input/touch.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
  public:
    /// Menus register at this priority, swallowing.
    static constexpr int kMenuPriority = -128;

    /// Registering a registered receiver again is ignored. Receivers are not retained; one that
    /// is reference counted is held while it is called.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;

    /// One finger's event at a design-space location.
    void dispatch(TouchPhase phase, int id, Vec2 location);
    /// Cancels every touch in progress (scene change, background).
    void cancelAll();
    int activeTouches() const { return static_cast<int>(m_touches.size()); }

  private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned order;
        bool removed;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<TouchDelegate*> claimers;
    };
    void commitPendingChanges();

    std::vector<Handler> m_handlers;
    std::vector<Handler> m_pendingAdds;
    std::map<int, ActiveTouch> m_touches;
    unsigned m_nextOrder = 0;
    int m_dispatchDepth = 0;
};

}  // namespace engine
