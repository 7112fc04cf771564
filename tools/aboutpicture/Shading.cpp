// SPDX-License-Identifier: MIT
#include "Shading.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellaro::aboutpicture {
namespace {

// Lights a raster of surface samples and reduces it to an 8-bit RGB image. develop first gathers
// the heights, keeping their maximum to bound the shadow marches and a blurred copy to find
// hollows. It then lights each sample into a linear-light buffer at full sample resolution, and
// finally averages each block of scale x scale samples into a pixel, adding vignette, tone curve
// and grain. The raster is only read, and the grain generator is the one piece of state carried
// from pixel to pixel.
struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double k)
{
    return {a.x * k, a.y * k, a.z * k};
}
double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec normalised(Vec a)
{
    // The vector must not be zero. Surface normals meet this through their z of 1.
    return a * (1.0 / std::sqrt(dot(a, a)));
}

// x^n for a small whole n, by squaring (no library pow, so no rounding that varies).
double powi(double x, int n)
{
    double result = 1.0;
    while (n > 0) {
        // For n = 10 (binary 1010) the factors taken are x^2 and x^8. An n of 0 or less skips the
        // loop and gives 1.
        if (n & 1)
            result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}

// Both positions in picture pixels; z is up from the board.
constexpr Vec kLamp = {-60.0, -80.0, 190.0};
constexpr Vec kCamera = {113.0, 118.0, 430.0};
// Squared distance from the lamp to the board's middle: full strength there.
constexpr double kLampReach = (113.0 - kLamp.x) * (113.0 - kLamp.x) +
                              (113.0 - kLamp.y) * (113.0 - kLamp.y) + kLamp.z * kLamp.z;
constexpr Rgb kLampColour = {1.00f, 0.95f, 0.87f};
constexpr Rgb kRoomColour = {0.20f, 0.215f, 0.24f};

// Box blur of a plane, in place, radius r samples, edges clamped.
void boxBlur(std::vector<float>& plane, int w, int h, int r)
{
    // The row pass writes here and the column pass writes back, so neither reads values it has
    // already replaced.
    std::vector<float> tmp(plane.size());
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        const float* row = &plane[static_cast<std::size_t>(y) * w];
        float sum = 0;
        // Clamping repeats the edge sample: with r = 2, the window at x = 0 counts row[0] three
        // times.
        for (int i = -r; i <= r; ++i)
            sum += row[std::clamp(i, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            tmp[static_cast<std::size_t>(y) * w + x] = sum * norm;
            // Slides the window by one sample, adding the entering one and dropping the leaving
            // one, so the cost per sample does not grow with r. The clamps must match those of the
            // starting sum.
            sum += row[std::min(x + r + 1, w - 1)] - row[std::max(x - r, 0)];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += tmp[static_cast<std::size_t>(std::clamp(i, 0, h - 1)) * w + x];
        for (int y = 0; y < h; ++y) {
            plane[static_cast<std::size_t>(y) * w + x] = sum * norm;
            sum += tmp[static_cast<std::size_t>(std::min(y + r + 1, h - 1)) * w + x] -
                   tmp[static_cast<std::size_t>(std::max(y - r, 0)) * w + x];
        }
    }
}

// How much of the lamp a sample sees, 0..1: marches through the height field toward the
// lamp; a soft edge stands for the lamp's size.
double lampVisibility(const Raster& raster, double x, double y, double h0, double maxHeight)
{
    const Vec toLamp = normalised(kLamp - Vec{x, y, h0});
    const double flat = std::sqrt(toLamp.x * toLamp.x + toLamp.y * toLamp.y);
    // flat cannot be zero here: the lamp stands at negative x and y, outside the raster, so it is
    // never straight above a sample.
    const double rise = toLamp.z / flat; // height gained per pixel travelled
    const double ux = toLamp.x / flat, uy = toLamp.y / flat;
    // Past this distance the ray is higher than the tallest sample and nothing can block it. A
    // sample at maxHeight gets reach 0, skips the march and is fully lit.
    const double reach = (maxHeight - h0) / rise;
    const int scale = raster.scale();
    double worst = 0.0;
    for (double t = 0.5; t < reach; t += 0.5) {
        const double px = x + ux * t, py = y + uy * t;
        const int sx = static_cast<int>(std::floor(px * scale));
        const int sy = static_cast<int>(std::floor(py * scale));
        // The 0.05 margin keeps a surface from shadowing itself through small height differences.
        // Steps beyond the raster read the nearest edge sample.
        const double above = raster.clampedAt(sx, sy).height - (h0 + t * rise) - 0.05;
        // The soft edge widens with distance. A blocker 0.58 above the ray shadows fully at t = 1
        // (0.58 / 0.58), but at t = 10 it hides only about 0.26 (0.58 / 2.2).
        if (above > 0)
            worst = std::max(worst, above / (0.18 * t + 0.4));
    }
    return 1.0 - std::min(worst, 1.0);
}

} // namespace

RgbImage develop(const Raster& raster, std::uint64_t grainSeed)
{
    const int sw = raster.sampleWidth(), sh = raster.sampleHeight(), scale = raster.scale();
    const double step = 1.0 / scale;

    float maxHeight = 0;
    std::vector<float> blurred(static_cast<std::size_t>(sw) * sh);
    for (int sy = 0; sy < sh; ++sy)
        for (int sx = 0; sx < sw; ++sx) {
            const float h = raster.at(sx, sy).height;
            blurred[static_cast<std::size_t>(sy) * sw + sx] = h;
            maxHeight = std::max(maxHeight, h);
        }
    // The second pass turns the flat box weights into a tent, which fades out smoothly. Each
    // radius is 3 picture pixels whatever the scale.
    boxBlur(blurred, sw, sh, 3 * scale);
    boxBlur(blurred, sw, sh, 3 * scale);

    std::vector<Rgb> lit(static_cast<std::size_t>(sw) * sh);
    for (int sy = 0; sy < sh; ++sy)
        for (int sx = 0; sx < sw; ++sx) {
            const Sample& s = raster.at(sx, sy);
            const double x = (sx + 0.5) * step, y = (sy + 0.5) * step;
            // Central difference in height per picture pixel, hence the division by 2 * step. On
            // the border one neighbour is the sample itself, which halves the slope.
            const double dhx =
                (raster.clampedAt(sx + 1, sy).height - raster.clampedAt(sx - 1, sy).height) /
                (2 * step);
            const double dhy =
                (raster.clampedAt(sx, sy + 1).height - raster.clampedAt(sx, sy - 1).height) /
                (2 * step);
            // Ground rising toward +x tilts the normal toward -x, hence the minus signs.
            const Vec n = normalised({-dhx, -dhy, 1.0});
            const Vec p = {x, y, s.height};
            const Vec l = normalised(kLamp - p);
            const Vec v = normalised(kCamera - p);
            const Vec halfway = normalised(l + v);

            const double visible = lampVisibility(raster, x, y, s.height, maxHeight);
            const double hollow = blurred[static_cast<std::size_t>(sy) * sw + sx] - s.height;
            // Samples below their blurred surroundings lose 0.10 of ambient light per pixel of
            // depth, down to 0.35 at 6.5 pixels. Raised samples have a negative hollow and stay at
            // 1.
            const double ambient = std::clamp(1.0 - 0.10 * hollow, 0.35, 1.0);
            // The lamp is near: its light falls off across the board.
            const Vec toLamp = kLamp - p;
            const double falloff = kLampReach / dot(toLamp, toLamp);
            // Dividing by l.z cancels the lamp's slant on level ground, where dot(n, l) equals
            // l.z, so only falloff remains. This needs samples lower than the lamp.
            const double diffuse = falloff * std::max(0.0, dot(n, l)) / l.z;
            // The cast drops the fraction of gloss, as powi takes whole exponents.
            const double highlight =
                s.specular * powi(std::max(0.0, dot(n, halfway)), static_cast<int>(s.gloss));

            // Metals mirror the room: a bright softbox around the lamp, a dimmer ceiling.
            const Vec r = n * (2.0 * dot(n, v)) - v;
            const double softbox = powi(std::max(0.0, dot(r, l)), 10);
            const double ceiling = powi(std::max(0.0, r.z), 3);
            // Shadowed metal keeps 0.3 of the softbox reflection, so it does not go black.
            const double env =
                0.08 + 0.62 * ceiling * ambient + 2.8 * softbox * (0.3 + 0.7 * visible);
            const double m = s.metal;

            Rgb out;
            // Plastics too show a faint, broad reflection of the softbox.
            const double sheen = 0.10 * powi(std::max(0.0, dot(r, l)), 5) * (0.4 + 0.6 * visible);
            const auto channel = [&](float albedo, float lamp, float room) {
                const double plastic =
                    albedo * (room * 1.6 * ambient + lamp * diffuse * visible) + sheen * lamp;
                // env is the same for all three channels, so metal is tinted by its own colour
                // alone. The highlight is added outside the blend and reaches plastic and metal
                // alike.
                const double metal = albedo * env;
                return static_cast<float>((1.0 - m) * plastic + m * metal +
                                          highlight * lamp * visible);
            };
            out.r = channel(s.colour.r, kLampColour.r, kRoomColour.r);
            out.g = channel(s.colour.g, kLampColour.g, kRoomColour.g);
            out.b = channel(s.colour.b, kLampColour.b, kRoomColour.b);
            lit[static_cast<std::size_t>(sy) * sw + sx] = out;
        }

    RgbImage image;
    image.width = raster.width();
    image.height = raster.height();
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    // Draws are taken in row order, one shared and three per channel for each pixel. Changing the
    // order or number of draws changes the grain for a given seed.
    Random grain(grainSeed);
    const double cx = image.width / 2.0, cy = image.height / 2.0;
    const double corner2 = cx * cx + cy * cy;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double r = 0, g = 0, b = 0;
            for (int j = 0; j < scale; ++j)
                for (int i = 0; i < scale; ++i) {
                    const Rgb& c =
                        lit[static_cast<std::size_t>(y * scale + j) * sw + x * scale + i];
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // Brightness falls to 0.72 of the centre's at the corners. Dividing by scale * scale
            // turns the block's sum into its average.
            const double vignette = (1.0 - 0.28 * (dx * dx + dy * dy) / corner2) / (scale * scale);
            // One draw shared by the three channels varies brightness; the weaker draw per channel
            // below adds slight colour variation.
            const double luma = 0.011 * grain.gaussian();
            const double rgb[3] = {r * vignette, g * vignette, b * vignette};
            for (int k = 0; k < 3; ++k) {
                // Soft shoulder, then gamma 2 back to sRGB-like values.
                const double linear = rgb[k] / (1.0 + 0.25 * rgb[k]);
                const double value =
                    std::sqrt(std::max(0.0, linear)) + luma + 0.004 * grain.gaussian();
                // Clamping comes before the cast because grain and strong highlights can push the
                // value outside 0..255.
                image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3 + k] =
                    static_cast<std::uint8_t>(
                        std::clamp(std::floor(value * 255.0 + 0.5), 0.0, 255.0));
            }
        }
    return image;
}

} // namespace vellaro::aboutpicture
