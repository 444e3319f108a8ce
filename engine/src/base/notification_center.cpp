/*
 * Keeps a list of callbacks registered by observer and name, and calls those whose name matches a
 * post, in the order they were added. Registering the same pair twice makes two entries: both are
 * called, and removeObserver drops both.
 */
#include "engine/base/notification_center.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    // Never destroyed: Ref's destructor deregisters here, also during static teardown.
    static auto* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(Ref* observer, const std::string& name,
                                     std::function<void()> callback) {
    m_entries.push_back({observer, name, std::move(callback), m_nextId++});
}

void NotificationCenter::removeObserver(Ref* observer, const std::string& name) {
    std::erase_if(m_entries,
                  [&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::removeAllObservers(Ref* observer) {
    if (m_entries.empty()) return;
    std::erase_if(m_entries, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::post(const std::string& name) {
    // The ids are gathered before the first call, so an observer added during this post is not
    // called until the next one.
    std::vector<unsigned> ids;
    for (const Entry& e : m_entries) {
        if (e.name == name) ids.push_back(e.id);
    }
    // Observers may add or remove registrations while being called: look each one up again.
    for (unsigned id : ids) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == m_entries.end()) continue;
        // The callback may remove its own entry or make the list grow, which would destroy or move
        // the function while it runs; the copy survives that.
        auto callback = it->callback;
        callback();
    }
}

}  // namespace engine
