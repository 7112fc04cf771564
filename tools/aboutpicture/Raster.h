// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The picture before lighting: a finely sampled grid of surface samples (colour, height,
/// shine), painted with shapes described by signed distances in picture pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vellaro::aboutpicture {

/// Linear-light colour. Colours are written as sRGB hex and squared into linear light
/// (gamma 2: close enough, and exact arithmetic).
struct Rgb {
    float r = 0, g = 0, b = 0;
};

constexpr Rgb hex(std::uint32_t rgb)
{
    const auto lin = [](std::uint32_t v) {
        const float c = static_cast<float>(v & 0xFF) / 255.0f;
        return c * c;
    };
    return {lin(rgb >> 16), lin(rgb >> 8), lin(rgb)};
}

inline Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb scaled(Rgb a, float k)
{
    return {a.r * k, a.g * k, a.b * k};
}

/// One surface sample.
struct Sample {
    Rgb colour;         ///< albedo for plastics, reflectance for metals
    float height = 0;   ///< above the solder mask, in picture pixels
    float specular = 0; ///< strength of the light's highlight
    float gloss = 1;    ///< highlight exponent: larger is sharper
    float metal = 0;    ///< 0 plastic .. 1 metal (mirrors its surroundings)
};

/// What a surface is made of.
struct Material {
    Rgb colour;
    float specular = 0.1f;
    float gloss = 8;
    float metal = 0;
};

inline void apply(Sample& s, const Material& m)
{
    s.colour = m.colour;
    s.specular = m.specular;
    s.gloss = m.gloss;
    s.metal = m.metal;
}

class Raster {
public:
    /// @p width x @p height picture pixels, each sampled @p scale x @p scale times.
    Raster(int width, int height, int scale)
        : m_width(width), m_height(height), m_scale(scale),
          m_samples(static_cast<std::size_t>(width) * scale * height * scale)
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int scale() const { return m_scale; }
    int sampleWidth() const { return m_width * m_scale; }
    int sampleHeight() const { return m_height * m_scale; }

    Sample& at(int sx, int sy)
    {
        return m_samples[static_cast<std::size_t>(sy) * sampleWidth() + sx];
    }
    const Sample& at(int sx, int sy) const
    {
        return m_samples[static_cast<std::size_t>(sy) * sampleWidth() + sx];
    }
    /// Clamped to the edge.
    const Sample& clampedAt(int sx, int sy) const
    {
        return at(std::clamp(sx, 0, sampleWidth() - 1), std::clamp(sy, 0, sampleHeight() - 1));
    }

    /// Calls shade(sample, d, x, y) for every sample inside the shape (d < reach), where d
    /// is sdf(x, y), the signed distance to the shape's edge (negative inside) at the
    /// sample's centre (x, y) in picture pixels. Only the box [x0, x1] x [y0, y1] is visited.
    template <class Sdf, class Shade>
    void paint(double x0, double y0, double x1, double y1, Sdf&& sdf, Shade&& shade,
               double reach = 0.0)
    {
        const int sx0 = std::max(0, static_cast<int>(std::floor(x0 * m_scale)));
        const int sy0 = std::max(0, static_cast<int>(std::floor(y0 * m_scale)));
        const int sx1 = std::min(sampleWidth() - 1, static_cast<int>(std::ceil(x1 * m_scale)));
        const int sy1 = std::min(sampleHeight() - 1, static_cast<int>(std::ceil(y1 * m_scale)));
        const double inv = 1.0 / m_scale;
        for (int sy = sy0; sy <= sy1; ++sy)
            for (int sx = sx0; sx <= sx1; ++sx) {
                const double x = (sx + 0.5) * inv, y = (sy + 0.5) * inv;
                const double d = sdf(x, y);
                if (d < reach)
                    shade(at(sx, sy), d, x, y);
            }
    }

private:
    int m_width, m_height, m_scale;
    std::vector<Sample> m_samples;
};

// Signed distances in picture pixels, negative inside.

/// Box centred on (cx, cy) with half sizes (hx, hy) and corners rounded by @p r.
inline double sdBox(double x, double y, double cx, double cy, double hx, double hy, double r = 0.0)
{
    const double qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

inline double sdCircle(double x, double y, double cx, double cy, double radius)
{
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - radius;
}

/// Segment from (ax, ay) to (bx, by) widened to @p halfWidth, with round ends.
inline double sdSegment(double x, double y, double ax, double ay, double bx, double by,
                        double halfWidth)
{
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
    const double ex = px - dx * t, ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey) - halfWidth;
}

inline double smoothstep(double e0, double e1, double v)
{
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace vellaro::aboutpicture
