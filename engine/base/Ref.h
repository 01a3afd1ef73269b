#pragma once
// Ref: the reference-counted base of every engine object.
//
// Convention: an object starts with one reference owned by whoever made it.
// `create(...)` functions construct, initialise and autorelease, so a fresh
// object lives until the end of the frame unless somebody retains it.
// Containers that "hold a reference" call retain() and release().

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool (drained each frame).
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

// Retains `incoming` before releasing `slot`'s old value, so assigning an object
// to itself is safe.
template <typename T>
void assignRetained(T*& slot, T* incoming) {
    if (incoming) incoming->retain();
    if (slot) slot->release();
    slot = incoming;
}

template <typename T>
void releaseAndNull(T*& slot) {
    if (slot) {
        T* old = slot;
        slot = nullptr;
        old->release();
    }
}

// The create convention in one place: construct, run init(), autorelease or
// destroy. Classes call it from their own static create().
template <typename T, typename... Args>
T* createAutoreleased(T* object, Args&&... initArgs) {
    if (object && object->init(static_cast<Args&&>(initArgs)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace eng
