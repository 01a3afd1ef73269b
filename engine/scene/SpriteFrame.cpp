/*
 * Stores a texture rectangle with its untrimmed size and offset, and holds a reference to the
 * texture until the frame is destroyed.
 */
#include "scene/SpriteFrame.h"

#include "scene/Texture2D.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels) {
    // Untrimmed case: the original size equals the rectangle's and the offset is zero.
    return create(texture, rectInPixels, rectInPixels.size, Vec2());
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, Size originalSize,
                                 Vec2 offset) {
    return createAutoreleased(new SpriteFrame(), texture, rectInPixels, originalSize, offset);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, Size originalSize,
                       Vec2 offset) {
    assignRetained(texture_, texture);
    rect_ = rectInPixels;
    originalSize_ = originalSize;
    offset_ = offset;
    return true;
}

SpriteFrame::~SpriteFrame() { releaseAndNull(texture_); }

}  // namespace eng
