// Named notifications without an object, delivered synchronously on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
  public:
    static NotificationCenter& instance();

    /// `observer` identifies the registration for removal; it is not retained.
    void addObserver(Ref* observer, const std::string& name, std::function<void()> callback);
    void removeObserver(Ref* observer, const std::string& name);
    void removeAllObservers(Ref* observer);
    /// Calls every observer of `name` registered before the post began.
    void post(const std::string& name);

  private:
    struct Entry {
        Ref* observer;
        std::string name;
        std::function<void()> callback;
        unsigned id;
    };
    std::vector<Entry> m_entries;
    unsigned m_nextId = 0;
};

}  // namespace engine
