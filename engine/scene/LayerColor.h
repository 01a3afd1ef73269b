#pragma once

#include "scene/Layer.h"

namespace eng {

// A layer filled with one colour (the colour's alpha is the layer's opacity).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(RenderContext& context, const AffineTransform& transform,
              std::uint8_t opacity) override;

protected:
    LayerColor() = default;
};

}  // namespace eng
