#pragma once
// FadeOut: fades the target from its opacity at start to fully clear.

#include "actions/FadeTo.h"

namespace eng {

class FadeOut : public FadeTo {
public:
    // duration in seconds.
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    // A FadeIn of the same duration.
    FadeTo* reverse() const override;

private:
    FadeOut() = default;
};

}  // namespace eng
