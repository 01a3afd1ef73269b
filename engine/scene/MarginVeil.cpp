/*
 * Walks a node tree depth first and blends the colour of each covering layer into one running
 * premultiplied veil, then divides the alpha back out to return a straight colour. Corners and
 * opacity are taken after all ancestors have been applied, so area must be given in the root's
 * world coordinates.
 */
#include "scene/MarginVeil.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/LayerColor.h"
#include "scene/Node.h"

namespace eng {

namespace {

// Half a point of float error in a layer's transform still covers the area.
constexpr float kCoverTolerance = 0.5f;

// Premultiplied, in 0..1.
struct Veil {
    float r = 0, g = 0, b = 0, a = 0;
    // Source-over blending: two layers of alpha 0.5 give a = 0.5, then 0.5 + 0.5 * 0.5 = 0.75.
    void over(const Color3B& color, float alpha) {
        r = color.r / 255.0f * alpha + r * (1 - alpha);
        g = color.g / 255.0f * alpha + g * (1 - alpha);
        b = color.b / 255.0f * alpha + b * (1 - alpha);
        a = alpha + a * (1 - alpha);
    }
};

// Reduces the four transformed corners to a minimum and maximum on each axis, so a negative scale
// that swaps the corners needs no special case.
bool coversArea(const Node* node, Size area) {
    Size size = node->getContentSize();
    const Vec2 corners[4] = {node->convertToWorldSpace({0, 0}),
                             node->convertToWorldSpace({size.width, 0}),
                             node->convertToWorldSpace({size.width, size.height}),
                             node->convertToWorldSpace({0, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return minX <= kCoverTolerance && minY <= kCoverTolerance &&
           maxX >= area.width - kCoverTolerance && maxY >= area.height - kCoverTolerance;
}

void collect(const Node* node, Size area, Veil& veil) {
    // An invisible node hides its whole subtree, as in Node::visit().
    if (!node->isVisible()) return;
    if (dynamic_cast<const LayerColor*>(node) && node->getDisplayedOpacity() > 0 &&
        coversArea(node, area)) {
        veil.over(node->getColor(), node->getDisplayedOpacity() / 255.0f);
    }
    // Drawing order: by z, equal z in order of arrival.
    std::vector<const Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    for (const Node* child : children) collect(child, area, veil);
}

// alpha must be above 0. The clamp absorbs float error that could push the quotient slightly past
// 1 and wrap the byte.
std::uint8_t channel(float premultiplied, float alpha) {
    return static_cast<std::uint8_t>(
        std::lround(std::clamp(premultiplied / alpha, 0.0f, 1.0f) * 255));
}

}  // namespace

Color4B marginVeilOf(const Node* root, Size area) {
    Veil veil;
    if (root) collect(root, area, veil);
    // This return also keeps channel() from dividing by zero.
    if (veil.a <= 0) return Color4B(0, 0, 0, 0);
    return Color4B(channel(veil.r, veil.a), channel(veil.g, veil.a), channel(veil.b, veil.a),
                   static_cast<std::uint8_t>(std::lround(veil.a * 255)));
}

}  // namespace eng
