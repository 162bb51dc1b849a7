/*
 * Counts references and defers releases: autorelease() parks the caller's reference in the pool
 * without changing the count, and clear() later drops it.
 */
#include "engine/core/Ref.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace qv {

Ref::~Ref() = default;

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (refCount_ == 0) {
        QV_LOG("Ref::release on an object with no references left");
        return;
    }
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    // Duplicates are kept, since each entry stands for one reference and costs one release.
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Destructors may autorelease more objects; keep going until the pool stays empty.
    while (!objects_.empty()) {
        // Walking a detached batch keeps the loop's iterators valid when a destructor appends to
        // objects_.
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace qv
