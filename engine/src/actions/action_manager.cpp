#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/base/thread_check.h"
#include "engine/nodes/node.h"

namespace engine {

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assertEngineThread();
    if (!action || !target) return;
    // The same action object cannot run twice: restart it on the new target instead.
    removeAction(action);
    action->startWithTarget(target);
    m_entries.push_back({target, action, paused, false});
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : m_entries) {
        if (entry.action.get() == action && !entry.removed) {
            entry.removed = true;
            entry.action->stop();
        }
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (Entry& entry : m_entries) {
        if (entry.target == target && !entry.removed) {
            entry.removed = true;
            entry.action->stop();
        }
    }
    sweep();
}

void ActionManager::removeAll() {
    for (Entry& entry : m_entries) {
        if (!entry.removed) {
            entry.removed = true;
            entry.action->stop();
        }
    }
    sweep();
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [target](const Entry& e) { return e.target == target && !e.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry& entry : m_entries) {
        if (entry.target == target) entry.paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& entry : m_entries) {
        if (entry.target == target) entry.paused = false;
    }
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Actions added while stepping wait for the next frame.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_entries[i].removed || m_entries[i].paused) continue;
        // Local references: a step may remove this entry, grow the vector or drop the node's
        // last owner. A live entry means a live node: its destructor removes its actions.
        const RefPtr<Node> holdTarget(m_entries[i].target);
        const RefPtr<Action> action = m_entries[i].action;
        action->step(dt);
        Entry& entry = m_entries[i];
        if (!entry.removed && action->isDone()) {
            entry.removed = true;
            action->stop();
        }
    }
    m_updating = false;
    sweep();
}

void ActionManager::sweep() {
    auto firstMarked =
        std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; });
    if (m_updating || firstMarked == m_entries.end()) return;
    auto firstRemoved = std::stable_partition(firstMarked, m_entries.end(),
                                              [](const Entry& e) { return !e.removed; });
    // Released after the erase: a node losing its last reference here re-enters from its
    // destructor.
    std::vector<Entry> dying(std::make_move_iterator(firstRemoved),
                             std::make_move_iterator(m_entries.end()));
    m_entries.erase(firstRemoved, m_entries.end());
}

}  // namespace engine
