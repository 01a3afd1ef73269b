#pragma once
// Touch: one finger (or the mouse) from press to release, in design points with y up.

#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Moves the touch; the old location becomes the previous one.
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }
    bool init(int id, const Vec2& location) {
        id_ = id;
        location_ = previous_ = start_ = location;
        return true;
    }

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

inline Touch* Touch::create(int id, const Vec2& location) {
    return createAutoreleased(new Touch(), id, location);
}

}  // namespace eng
