/*
 * Deals kinds from a bag that is refilled only when it runs empty, and gives each piece a
 * separately drawn colour. A refill lists the kinds in order, swaps random pairs with rand(), then
 * shuffles with a generator of its own. The order therefore depends both on the rand() seed and on
 * the refills made earlier in the process.
 */
#include "pieces/BlockGroupFactory.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "base/RepeatableRandom.h"
#include "data/GameData.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/BlockGroupTypes.h"
#include "pieces/Shapes.h"

namespace {

constexpr int kColorCount = 7;
constexpr float kTwoToMinus31 = 1.0f / 2147483648.0f;

}  // namespace

BlockGroupFactory* BlockGroupFactory::instance_ = nullptr;

BlockGroupFactory* BlockGroupFactory::getInstance() {
    if (!instance_) instance_ = new BlockGroupFactory();
    return instance_;
}

void BlockGroupFactory::releaseInstance() {
    delete instance_;
    instance_ = nullptr;
}

const std::mt19937& BlockGroupFactory::getShuffleGenerator() { return shuffleGenerator(); }

std::mt19937& BlockGroupFactory::shuffleGenerator() {
    static std::mt19937 generator;  // default seed 5489
    return generator;
}

BaseBlockGroup* BlockGroupFactory::createBlockGroup() {
    BaseBlockGroup* piece = createShapeOfKind(randomTetrisType());
    if (!piece) return nullptr;
    // Drawn after the kind, because a refill uses rand() too: changing the order would change the
    // pieces a seed gives.
    piece->setColorIndex(scaledDraw(kColorCount));
    return piece;
}

int BlockGroupFactory::randomTetrisType() {
    const int kindCount = kindsInCurrentMode();
    // A bag filled under another mode is dealt to its end first.
    if (bag_.empty()) refillBag(kindCount);
    const int kind = bag_.back();
    bag_.pop_back();
    return kind;
}

int BlockGroupFactory::randomColorIndex() { return scaledDraw(kColorCount); }

void BlockGroupFactory::resetFactoryCache() { bag_.clear(); }

// Scales, cuts off the fraction, then takes the remainder: a rand() of 1073741824 gives 0.5, then
// 500, and 500 % 7 is colour 3.
int BlockGroupFactory::scaledDraw(int modulo) {
    // Single precision on purpose: this is the game's own draw, kept exactly.
    float scaled = static_cast<float>(std::rand()) * kTwoToMinus31;
    scaled *= 1000.0f;
    return static_cast<int>(scaled) % modulo;
}

int BlockGroupFactory::kindsInCurrentMode() {
    return GameData::getInstance()->getGameMode() == GAME_MODE_EXPEND ? kBlockGroupKindCount
                                                                      : kClassicKindCount;
}

void BlockGroupFactory::refillBag(int kindCount) {
    std::vector<int> kinds(static_cast<std::size_t>(kindCount));
    std::iota(kinds.begin(), kinds.end(), 0);
    for (int i = 0; i < kindCount; ++i) {
        // Both draws are made even when they agree, so seven kinds take 14 numbers from rand().
        // Swapping keeps each kind in the bag exactly once.
        const int a = scaledDraw(kindCount);
        const int b = scaledDraw(kindCount);
        if (a != b) std::swap(kinds[std::size_t(a)], kinds[std::size_t(b)]);
    }
    // The standard shuffle's order, the same in every build (std::shuffle's is not).
    eng::repeatableShuffle(kinds.begin(), kinds.end(), shuffleGenerator());
    bag_.insert(bag_.end(), kinds.begin(), kinds.end());
}
