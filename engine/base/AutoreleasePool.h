#pragma once
// AutoreleasePool: objects handed over with autorelease() get one release()
// when the pool is drained, which the director does at the end of every frame.

#include <vector>

namespace eng {

class Ref;

class AutoreleasePool {
public:
    // The pool that autorelease() feeds; one per process, drained per frame.
    static AutoreleasePool& current();

    void add(Ref* object);
    // Releases every object added so far. Objects autoreleased while draining
    // (from destructors) are released in the same call.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace eng
