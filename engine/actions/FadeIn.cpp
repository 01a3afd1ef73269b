/*
 * Fixes FadeTo's end opacity at 255, so clone() and reverse() need to pass on only the duration.
 */
#include "actions/FadeIn.h"

#include "actions/FadeOut.h"

namespace eng {

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased(new FadeIn(), duration, std::uint8_t{255});
}

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

}  // namespace eng
