// Reference counting for every engine object that nodes, actions and caches share, and the
// one ownership rule of the engine.
//
// An object starts with one reference owned by whoever called `new`. Factories hand that
// reference to the autorelease pool, which drops it at the end of the current frame (after
// drawing); objects are deleted when the last reference goes.
//
// Who holds a reference (a RefPtr, or a retain):
//   - a parent holds its children; the action manager its actions; a cache what it caches;
//   - anything that keeps an object past the current call: members, lambdas stored in timers
//     or callbacks, the director's scene stack;
//   - the engine while it calls into a node: the scheduler holds a node while the node's timer
//     runs, the action manager while one of its actions steps, the touch dispatcher while a
//     receiver is called, a menu the item a finger is on.
// Who may keep a raw pointer: anyone, for the length of one call (a function's arguments and
// locals, a loop over children). Never across frames, never in a member without a reason
// written beside it (a child pointer next to the parent that holds it).
//
// Removing a node from its parent defers its release to the end of the frame: a hook, a loop
// or a callback further up the stack may still hold it by a raw pointer, and it stays valid
// until the pool drains. Timers, actions and touch receivers never keep a node alive on their
// own: a node nothing holds is freed at the frame's end, and its destructor unregisters it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Drops one reference; deletes the object when it was the last.
    void release();
    /// Hands one reference to the autorelease pool; answers this.
    Ref* autorelease();
    int referenceCount() const { return m_references; }

  protected:
    Ref() = default;

  private:
    int m_references = 1;
};

/// The per-frame pool: the director drains it once every frame, after drawing.
class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    /// Releases every object added since the last drain (objects autoreleased while draining
    /// wait for the next drain).
    void drain();
    std::size_t size() const { return m_objects.size(); }

  private:
    std::vector<Ref*> m_objects;
};

/// Allocates T, runs its `init(args...)` and autoreleases it; answers nullptr (and frees the
/// object) when init fails. The usual body of a static `create` factory.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// A retaining pointer: the way to hold an object past the current call (see above).
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* object) : m_object(object) {  // NOLINT: implicit by design
        if (m_object) m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~RefPtr() {
        if (m_object) m_object->release();
    }
    void reset() { *this = RefPtr(); }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    T* m_object = nullptr;
};

}  // namespace engine
