// Reference counting for every engine object that nodes, actions and caches share.
//
// An object starts with one reference owned by whoever called `new`. Factories hand that
// reference to the autorelease pool, which drops it at the end of the current frame; anyone
// who keeps the object longer (a parent keeps its children, an action manager its actions)
// retains it. Objects are deleted when the last reference goes.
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

/// A retaining pointer for members that must keep an object alive.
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
