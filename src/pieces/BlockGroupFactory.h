#pragma once
// BlockGroupFactory: deals the pieces of a game from a shuffled bag of kinds.
// Each refill holds every kind of the current mode once (seven kinds, or all
// eighteen in the extended mode), so no kind repeats within a bag.

#include <random>
#include <vector>

class BaseBlockGroup;

class BlockGroupFactory {
public:
    // The single factory, made with an empty bag on first use.
    static BlockGroupFactory* getInstance();
    // Destroys the factory; the next getInstance() starts with an empty bag.
    static void releaseInstance();
    // The generator of the second shuffle of every refill: one per process, seeded
    // 5489 and never reseeded, so it outlives releaseInstance(). Read-only (tests
    // copy it to replay a refill).
    static const std::mt19937& getShuffleGenerator();

    // Deals a kind and makes that shape in a random colour 0 to 6: autoreleased,
    // without a parent, at grid and node position (0, 0). nullptr if creation fails.
    BaseBlockGroup* createBlockGroup();
    // The next kind (0 to 17) from the bag, refilling it first when it is empty.
    int randomTetrisType();
    // A random colour index 0 to 6.
    int randomColorIndex();
    // Empties the bag, so the next deal refills it for the mode then current.
    void resetFactoryCache();

private:
    BlockGroupFactory() = default;
    // rand() scaled to 0..1000, then taken modulo `modulo`.
    static int scaledDraw(int modulo);
    static std::mt19937& shuffleGenerator();
    static int kindsInCurrentMode();
    void refillBag(int kindCount);

    static BlockGroupFactory* instance_;
    std::vector<int> bag_;  // dealt from the back
};
