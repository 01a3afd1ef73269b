/*
 * Fixes FadeTo's end opacity at 0, so clone() and reverse() need to pass on only the duration.
 */
#include "actions/FadeOut.h"

#include "actions/FadeIn.h"

namespace eng {

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased(new FadeOut(), duration, std::uint8_t{0});
}

FadeOut* FadeOut::clone() const { return create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

}  // namespace eng
