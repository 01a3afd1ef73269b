/*
 * Builds a scene that exercises sprites, labels, coloured layers and looping actions, with no
 * input or game rules. init adds the background, two rows of blocks, a moving piece and the
 * greetings, after which the repeating actions do all the work. The blocks need no image files:
 * each is painted pixel by pixel into an image that becomes its sprite's texture.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <array>

#include "actions/DelayTime.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "backend/Backend.h"
#include "core/Director.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace cubetumble {

namespace {
constexpr int kCell = 42;
constexpr std::array<eng::Color4B, 7> kBlockColors = {{
    {52, 120, 220, 255},   // blue
    {70, 180, 60, 255},    // green
    {240, 140, 30, 255},   // orange
    {235, 100, 170, 255},  // pink
    {150, 80, 200, 255},   // purple
    {220, 50, 50, 255},    // red
    {245, 205, 40, 255},   // yellow
}};

std::uint8_t shade(int channel, float factor) {
    // Clamping matters for the light edges: 245 * 1.35 is about 331, which would not fit in a
    // byte.
    return static_cast<std::uint8_t>(std::clamp(channel * factor, 0.0f, 255.0f));
}

// A bevelled block: light top-left edges, dark bottom-right, a soft highlight.
eng::backend::Image blockImage(eng::Color4B base) {
    eng::backend::Image image = eng::backend::Image::filled(kCell, kCell, base);
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            float factor = 1.0f;
            // Distance to the nearest side: 0 on the outermost pixels, so edge < 4 is a border
            // four pixels wide.
            int edge = std::min({x, y, kCell - 1 - x, kCell - 1 - y});
            // The diagonal from top right to bottom left splits the border. At y = 10 the left
            // pixel x = 0 is below 31 and light, the right one x = 41 is not and dark.
            if (edge < 4) factor = (x < kCell - 1 - y) ? 1.35f : 0.6f;
            if (edge >= 4 && y < kCell / 2 && x < kCell * 2 / 3) factor = 1.12f;
            image.setPixel(
                x, y, {shade(base.r, factor), shade(base.g, factor), shade(base.b, factor), 255});
        }
    }
    return image;
}

eng::Sprite* blockSprite(int colorIndex) {
    auto* texture = eng::Texture2D::create(blockImage(kBlockColors[colorIndex % 7]));
    auto* sprite = eng::Sprite::createWithTexture(texture);
    // With the anchor in the corner, blocks placed at multiples of kCell meet edge to edge.
    sprite->setAnchorPoint({0, 0});
    return sprite;
}
}  // namespace

DemoScene* DemoScene::create() { return eng::createAutoreleased(new DemoScene()); }

bool DemoScene::init() {
    if (!Scene::init()) return false;
    addBackground();
    addBlockRow();
    addFallingPiece();
    addGreeting();
    return true;
}

void DemoScene::addBackground() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create({92, 52, 30, 255}));
    auto* panel = eng::LayerColor::create({140, 86, 50, 255}, win.width - 60, win.height * 0.45f);
    panel->setPosition(30, 40);
    addChild(panel);
}

void DemoScene::addBlockRow() {
    for (int i = 0; i < 14; ++i) {
        eng::Sprite* block = blockSprite(i);
        // Seven columns 92 apart in two touching rows: i = 9 lands at x 244, y 122. Block i + 7
        // sits on block i and has the same colour.
        block->setPosition(60 + (i % 7) * (kCell + 50), 80 + (i / 7) * kCell);
        addChild(block);
    }
}

void DemoScene::addFallingPiece() {
    auto* piece = eng::Node::create();
    // Column and row of each cell: three in a line and one above the middle. They are children of
    // piece, so one action moves them all.
    const int cells[4][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}};
    for (const auto& cell : cells) {
        eng::Sprite* block = blockSprite(4);
        block->setPosition(cell[0] * kCell, cell[1] * kCell);
        piece->addChild(block);
    }
    piece->setPosition(312, 700);
    addChild(piece, 1);
    auto* fall = eng::MoveBy::create(2.0f, {0, -420});
    // The reversed move brings the piece back from y 280 to 700, so each 4.6 second round starts
    // from the same place; without it the piece would sink further every time.
    piece->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {fall, eng::DelayTime::create(0.3f), fall->reverse(), eng::DelayTime::create(0.3f)})));
}

void DemoScene::addGreeting() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    const char* kFont = "fonts/font_jbt.ttc";
    auto* title = eng::Label::createWithTTF("Cubetumble", kFont, 96);
    title->setTextColor({255, 247, 197, 255});
    title->enableOutline({117, 56, 32, 255}, 6);
    title->setPosition(win.width * 0.5f, win.height * 0.88f);
    addChild(title, 2);
    // Both scales are absolute, so the pulse returns to exactly 1.0 and does not drift.
    title->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(0.8f, 1.06f), eng::ScaleTo::create(0.8f, 1.0f)})));

    // A single label in a single font, so a replacement font file must cover Latin, Cyrillic,
    // Chinese, Korean and Japanese.
    auto* greeting = eng::Label::createWithTTF(
        "Let's play!\n一起来玩吧！\nOn joue !\nИграем!\n같이 놀아요!\n遊ぼう！", kFont, 46);
    greeting->setTextColor({251, 255, 152, 255});
    greeting->enableOutline({73, 34, 22, 255}, 3);
    greeting->setPosition(win.width * 0.5f, win.height * 0.66f);
    addChild(greeting, 2);
}

}  // namespace cubetumble
