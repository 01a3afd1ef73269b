#pragma once
// Noise: seeded 2D value noise and its fractal sum, the same for the same seed
// on every run and machine (integer hashing, no library generator).

class Noise {
public:
    explicit Noise(unsigned seed) : seed_(seed) {}

    // Smooth noise in 0..1, one feature per unit.
    float value(float x, float y) const;
    // Sum of octaves of value noise, normalised to 0..1.
    float fractal(float x, float y, int octaves) const;

private:
    float lattice(int x, int y) const;

    unsigned seed_;
};
