/*
 * The fill lives in the node's own colour and opacity, so later setColor() and setOpacity() calls
 * change what is painted. draw() takes its alpha from the cascaded opacity it is handed, not from
 * the stored one.
 */
#include "scene/LayerColor.h"

#include "core/Director.h"
#include "scene/RenderContext.h"

namespace eng {

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would reach the override above and recurse. It
    // also sets the window size, so the requested size has to follow.
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(RenderContext& context, const AffineTransform& transform,
                      std::uint8_t opacity) {
    context.drawSolidRect(Rect(Vec2(), contentSize_), transform,
                          Color4B(color_.r, color_.g, color_.b, opacity));
}

}  // namespace eng
