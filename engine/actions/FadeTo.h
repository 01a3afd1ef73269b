#pragma once
// FadeTo: changes the target's opacity from its opacity at start to a value.

#include <cstdint>

#include "actions/Action.h"

namespace eng {

class FadeTo : public ActionInterval {
public:
    // duration in seconds; opacity 0 (clear) to 255 (opaque).
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

    std::uint8_t getEndOpacity() const { return endOpacity_; }

protected:
    FadeTo() = default;

private:
    std::uint8_t startOpacity_ = 255;
    std::uint8_t endOpacity_ = 255;
};

}  // namespace eng
