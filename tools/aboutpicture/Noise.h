// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Seeded randomness for the picture. Everything is integer hashing and plain arithmetic,
/// so a seed gives the same picture on every machine.

#include <cstdint>

namespace vellaro::aboutpicture {

/// splitmix64: small, fast, and fully specified here.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    /// Roughly normal, mean 0, deviation 1 (sum of twelve uniforms).
    double gaussian()
    {
        double sum = 0.0;
        for (int i = 0; i < 12; ++i)
            sum += uniform();
        return sum - 6.0;
    }

private:
    std::uint64_t m_state;
};

/// Hash of a lattice point, uniform in [0, 1).
double latticeValue(std::uint32_t seed, int x, int y);

/// Smooth value noise in [-1, 1] with features about one unit apart.
double valueNoise(std::uint32_t seed, double x, double y);

/// Sum of @p octaves of value noise, each twice as fine and half as strong; about [-1, 1].
double fractalNoise(std::uint32_t seed, double x, double y, int octaves);

} // namespace vellaro::aboutpicture
