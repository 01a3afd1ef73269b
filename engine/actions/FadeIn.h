#pragma once
// FadeIn: fades the target from its opacity at start to fully opaque.

#include "actions/FadeTo.h"

namespace eng {

class FadeIn : public FadeTo {
public:
    // duration in seconds.
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    // A FadeOut of the same duration.
    FadeTo* reverse() const override;

private:
    FadeIn() = default;
};

}  // namespace eng
