#pragma once
// SpriteFrame: a rectangle of a texture shown as one picture, usually a frame
// of an atlas. A trimmed frame remembers the size of the picture before its
// transparent border was cut off and where the kept part sat in it.

#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // rectInPixels: in texture pixels, y down from the top row. texture is retained;
    // a null texture gives a frame that draws nothing.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);
    // originalSize: the untrimmed picture in pixels; offset: the trimmed rect's centre
    // from the original's centre, in pixels with y up.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, Size originalSize,
                               Vec2 offset);
    bool init(Texture2D* texture, const Rect& rectInPixels, Size originalSize, Vec2 offset);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    Size getOriginalSize() const { return originalSize_; }
    Vec2 getOffset() const { return offset_; }

protected:
    SpriteFrame() = default;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    Size originalSize_;
    Vec2 offset_;
};

}  // namespace eng
