// SPDX-License-Identifier: MIT
#include "Noise.h"

#include <cmath>

namespace vellaro::aboutpicture {

// Builds repeatable noise in three layers: an integer hash gives each whole-number point a value,
// valueNoise blends the four points around a position, and fractalNoise sums that at doubling
// frequencies. No state is kept, so a result depends on the arguments alone.
double latticeValue(std::uint32_t seed, int x, int y)
{
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h = (h ^ (h >> 12)) * 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<double>(h) * (1.0 / 4294967296.0);
}

double valueNoise(std::uint32_t seed, double x, double y)
{
    // floor rather than a bare cast keeps cells continuous below zero: x = -0.25 gives cell -1 and
    // tx 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3.0 - 2.0 * tx), sy = ty * ty * (3.0 - 2.0 * ty);
    const double a = latticeValue(seed, ix, iy), b = latticeValue(seed, ix + 1, iy);
    const double c = latticeValue(seed, ix, iy + 1), d = latticeValue(seed, ix + 1, iy + 1);
    const double top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return 2.0 * (top + (bottom - top) * sy) - 1.0;
}

double fractalNoise(std::uint32_t seed, double x, double y, int octaves)
{
    double sum = 0.0, amplitude = 0.5, norm = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(seed + static_cast<std::uint32_t>(i) * 7919u, x, y);
        norm += amplitude;
        amplitude *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    // Three octaves give norm 0.875. octaves must be at least 1, or this is 0 / 0.
    return sum / norm;
}

} // namespace vellaro::aboutpicture
