// Runs every node's actions once a frame. Holds the actions; holds a node only while one of its
// actions steps, so a node nothing else holds (off stage, or removed without clean-up) is
// freed, and its destructor removes its actions.
#pragma once

#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
  public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeAll();
    int numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

  private:
    struct Entry {
        Node* target;
        RefPtr<Action> action;
        bool paused;
        bool removed;
    };
    /// Erases entries marked removed, unless an update is running.
    void sweep();

    std::vector<Entry> m_entries;
    bool m_updating = false;
};

}  // namespace engine
