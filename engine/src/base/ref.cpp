#include "engine/base/ref.h"

#include <cassert>

#include "engine/base/notification_center.h"
#include "engine/base/thread_check.h"

namespace engine {

Ref::~Ref() {
    // An observer that dies registered would be called through a dangling pointer.
    NotificationCenter::instance().removeAllObservers(this);
}

void Ref::retain() {
    assert(m_references > 0);
    ++m_references;
}

void Ref::release() {
    assert(m_references > 0);
    if (--m_references == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects may still be released while static objects are torn down.
    static auto* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    assertEngineThread();
    if (object) m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) object->release();
}

}  // namespace engine
