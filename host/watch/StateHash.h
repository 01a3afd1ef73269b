#pragma once
// The hashes that tell whether two runs of the game reached the same state: one
// 64-bit FNV-1a, fed from the game on stage (the replays' determinism check) or
// from the saved board (the save reports the kill tests compare).

#include <cstdint>

class GameData;

// 64-bit FNV-1a, fed a byte or a whole integer at a time.
class StateHasher {
public:
    void addByte(std::uint8_t byte) { hash_ = (hash_ ^ byte) * kPrime; }
    // The eight bytes of value, lowest first.
    void addInteger(std::int64_t value);
    std::uint64_t value() const { return hash_; }

private:
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The settled cells and the state of the board on stage (when a game screen is shown),
// then GameData's score, rows and level.
std::uint64_t gameStateHash();

// Every cell of the saved board, one byte each (its colour plus one, 0 for empty).
std::uint64_t savedBoardHash(const GameData& data);
