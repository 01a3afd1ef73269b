#pragma once
// Sprite: draws a picture — a sprite frame of an atlas or a whole image. A
// sprite without a picture (missing file or frame) is valid and shows nothing.
// Its content size is the picture's original size; children fade with it.

#include <string>

#include "scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // A sprite without a picture.
    static Sprite* create();
    // A whole image file, loaded through the texture cache.
    static Sprite* create(const std::string& imageFile);
    // A frame of the sprite-frame cache, by name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);

    bool init() override;
    ~Sprite() override;

    // Shows frame (retained); nullptr shows nothing. The content size follows.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    // Shows the whole texture.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const;

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }

    void draw(RenderContext& context, const AffineTransform& transform,
              std::uint8_t opacity) override;

protected:
    Sprite() = default;

private:
    SpriteFrame* frame_ = nullptr;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
