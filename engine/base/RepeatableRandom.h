#pragma once
// Random numbers that repeat on every platform. A seeded game deals from the C
// library's rand() and the standard library's shuffle, and those differ between
// libraries: the page's (musl, libc++) would deal other pieces from the same seed
// than the desktop's (glibc, libstdc++). These are the desktop's two, written out:
// the page's rand() is this generator (backend/web/PageRand.cpp) and the game
// shuffles with repeatableShuffle, so a seed plays the same game on both.

#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

namespace eng {

// glibc's rand(): the additive feedback generator r[i] = r[i-3] + r[i-31] (mod 2^32),
// its 31 words seeded by the minimal standard generator, the first 310 outputs
// thrown away; each output is the word shifted right once, 0 to 2^31 - 1.
class CLibraryRandom {
public:
    explicit CLibraryRandom(unsigned seed = 1) { reseed(seed); }

    void reseed(unsigned seed) {
        if (seed == 0) seed = 1;
        auto word = static_cast<std::int32_t>(seed);
        words_[0] = seed;
        for (int i = 1; i < kDegree; ++i) {
            // 16807 * word mod (2^31 - 1) without overflow (Schrage's method).
            std::int64_t hi = word / 127773, lo = word % 127773;
            std::int64_t next = 16807 * lo - 2836 * hi;
            if (next < 0) next += 2147483647;
            word = static_cast<std::int32_t>(next);
            words_[i] = static_cast<std::uint32_t>(word);
        }
        front_ = kSeparation;
        rear_ = 0;
        for (int i = 0; i < kDegree * 10; ++i) next();
    }

    int next() {
        words_[front_] += words_[rear_];
        int result = static_cast<int>(words_[front_] >> 1);
        front_ = (front_ + 1) % kDegree;
        rear_ = (rear_ + 1) % kDegree;
        return result;
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::uint32_t words_[kDegree] = {};
    int front_ = kSeparation;
    int rear_ = 0;
};

namespace detail {
// Uniform in 0..range-1 from a 32-bit generator: the high word of a 64-bit product,
// redrawn while the low word falls in the biased sliver (as libstdc++ draws).
inline std::uint32_t uniformBelow(std::mt19937& generator, std::uint32_t range) {
    std::uint64_t product = std::uint64_t{generator()} * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = std::uint64_t{generator()} * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}
}  // namespace detail

// A uniform shuffle, in the order libstdc++'s std::shuffle gives with this generator
// (for up to 65535 elements): two positions drawn at once, from one number below
// r * (r + 1).
template <class RandomIt>
void repeatableShuffle(RandomIt first, RandomIt last, std::mt19937& generator) {
    auto count = static_cast<std::uint32_t>(std::distance(first, last));
    if (count < 2) return;
    std::uint32_t i = 1;
    if (count % 2 == 0) std::iter_swap(first + i++, first + detail::uniformBelow(generator, 2));
    for (; i < count; i += 2) {
        std::uint32_t range = i + 1;
        std::uint32_t both = detail::uniformBelow(generator, range * (range + 1));
        std::iter_swap(first + i, first + both / (range + 1));
        std::iter_swap(first + i + 1, first + both % (range + 1));
    }
}

}  // namespace eng
