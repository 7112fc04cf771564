// SPDX-License-Identifier: MIT
#include "Board.h"

#include "Font.h"
#include "Noise.h"

#include <array>
#include <string_view>
#include <vector>

namespace vellaro::aboutpicture {
namespace {

// Paints a picture of a populated circuit board into a raster, layer by layer from the bare mask
// up to specks of dust. paintBoard gathers trace paths and via positions in two lists, then drives
// one Painter, whose methods hand Raster::paint a box, a signed distance that is negative inside
// the shape, and a function that changes a sample's colour, shine and height. The samples are the
// shared state: a later layer overwrites, blends with or rises above what earlier ones left, so
// the order of calls decides the picture. bundle turns a row of lead ends into parallel paths with
// bends. Coordinates are raster pixels with y growing downward.
struct Point {
    double x = 0, y = 0;
};
Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, double k)
{
    return {a.x * k, a.y * k};
}

// Turns an offset measured along an axis into the distance from a 45-degree line: a point 7 px off
// such a line in x alone is 7 / 1.414, about 4.95 px, away from it.
constexpr double kRoot2 = 1.41421356237309505;

// Materials. Colours are what a photograph of such a board shows under white light.
const Material kMask = {hex(0x145C2C), 0.35f, 60, 0};
// This and the laminate are bare colours, not materials, because they are passed to maskColour as
// its base. copper() changes colour and height alone, so covered copper keeps the shine of the
// mask it is painted on.
const Rgb kMaskOverCopper = hex(0x28793A);
const Rgb kLaminate = hex(0x9C8F55);
const Material kGold = {hex(0xE6BC6A), 0.6f, 40, 1};
const Material kSolder = {hex(0xC9CCD0), 0.9f, 90, 1};
const Material kTin = {hex(0xB9BCC2), 0.7f, 60, 1};
const Material kEpoxy = {hex(0x1A1A1D), 0.05f, 6, 0};
const Material kInk = {hex(0xF0F0E8), 0.05f, 4, 0};
const Material kHole = {hex(0x060606), 0.0f, 1, 0};
const Material kCeramic = {hex(0xB08E62), 0.25f, 14, 0};
const Material kNickel = {hex(0xD2D4D8), 0.5f, 24, 1};
const Material kAluminium = {hex(0xD6D9DE), 0.55f, 30, 1};
const Material kBlackPlastic = {hex(0x141416), 0.2f, 12, 0};

// Draws onto samples that already hold the layers below, so calls go bottom-up: board(), copper,
// silkscreen, parts, flux, dust. In the paint functions d is the signed distance, so -d is the
// depth in from the shape's edge, and smoothstep(0, w, -d) climbs from 0 at the edge to 1 once w
// px inside. Heights share one scale with the mask surface at 0.
class Painter {
public:
    // The raster is kept by reference and has to outlive the painter. The same seed gives the same
    // blotches, grain and dust.
    Painter(Raster& raster, std::uint32_t seed) : m_raster(raster), m_seed(seed) {}

    // --- the bare board ---------------------------------------------------------------

    Rgb maskColour(double x, double y, Rgb base) const
    {
        // Uneven coating, and the glass weave showing faintly through it.
        const double blotch = 0.07 * fractalNoise(m_seed + 1, x / 34.0, y / 34.0, 4);
        // The two noises are stretched in opposite directions, one along x and one along y, so
        // that together they read as crossing threads.
        const double weave = 0.025 * valueNoise(m_seed + 2, x / 2.2, y / 0.7) +
                             0.025 * valueNoise(m_seed + 3, x / 0.7, y / 2.2);
        // The factor depends on position and seed alone. Mask repainted later by clearance()
        // therefore takes the very colour board() gave that spot, and no seam shows round the gap.
        return scaled(base, static_cast<float>(1.0 + blotch + weave));
    }

    // Has to come first: copper() blends with the colour it finds and takes the larger of two
    // heights, so both need a defined starting surface. The constant distance of -1 puts the whole
    // raster inside the shape.
    void board()
    {
        m_raster.paint(
            0, 0, m_raster.width(), m_raster.height(), [](double, double) { return -1.0; },
            [&](Sample& s, double, double x, double y) {
                apply(s, kMask);
                s.colour = maskColour(x, y, kMask.colour);
                s.height = 0;
            });
    }

    // Copper under the mask: lighter and raised a little, with softened edges.
    template <class Sdf> void copper(double x0, double y0, double x1, double y1, Sdf&& sdf)
    {
        m_raster.paint(x0, y0, x1, y1, sdf, [&](Sample& s, double d, double x, double y) {
            // Softens the edge over 0.7 px. At a depth of 0.35 px rise is 0.5, so the colour is
            // 0.35 + 0.325 = 0.675 of the way to covered copper and the height is 0.16.
            const double rise = smoothstep(0.0, 0.7, -d);
            s.colour = mix(s.colour, maskColour(x, y, kMaskOverCopper),
                           static_cast<float>(0.35 + 0.65 * rise));
            // The larger height wins, so overlapping copper, such as two segments sharing a corner
            // or a trace crossing the pour, stays at 0.32 instead of stacking, and a soft edge
            // does not cut a groove into copper already there.
            s.height = std::max(s.height, static_cast<float>(0.32 * rise));
        });
    }

    // Bare mask again: the gap a copper pour keeps around everything of another net.
    template <class Sdf> void clearance(double x0, double y0, double x1, double y1, Sdf&& sdf)
    {
        // Sets the height to 0 outright, which flattens whatever copper is under the shape. That
        // is why clearances are cut before the traces they surround are drawn.
        m_raster.paint(x0, y0, x1, y1, sdf, [&](Sample& s, double, double x, double y) {
            s.colour = maskColour(x, y, kMask.colour);
            s.height = 0;
        });
    }

    void trace(const std::vector<Point>& path, double width)
    {
        // Paints one segment per pair of neighbouring points. Writing the test as i + 1 < size
        // keeps an empty path from wrapping the unsigned size, and a path of one point paints
        // nothing.
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const Point a = path[i], b = path[i + 1];
            const double r = width / 2;
            // The box grows by the half width plus 1 px. Paths may run past the picture, for
            // example to x = -10, so paint has to accept boxes that cross the raster's edge.
            copper(std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1,
                   std::max(a.x, b.x) + r + 1, std::max(a.y, b.y) + r + 1,
                   [=](double x, double y) { return sdSegment(x, y, a.x, a.y, b.x, b.y, r); });
        }
    }

    void traceClearance(const std::vector<Point>& path, double width)
    {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const Point a = path[i], b = path[i + 1];
            // Leaves a 1.6 px gap on each side of the copper: a trace 1.5 px wide has a half width
            // of 0.75 and gets a cleared half width of 2.35. The path and width must be those
            // later given to trace(), or the gap is off centre.
            const double r = width / 2 + 1.6;
            clearance(std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1,
                      std::max(a.x, b.x) + r + 1, std::max(a.y, b.y) + r + 1,
                      [=](double x, double y) { return sdSegment(x, y, a.x, a.y, b.x, b.y, r); });
        }
    }

    // --- exposed metal -----------------------------------------------------------------

    // A rectangular pad in its mask opening.
    void pad(double cx, double cy, double hx, double hy, double r = 0.4)
    {
        // First the mask opening, 0.5 px larger than the pad on each side and darker than the
        // board. The gold painted next covers its middle and leaves a thin dark rim.
        m_raster.paint(
            cx - hx - 1, cy - hy - 1, cx + hx + 1, cy + hy + 1,
            [=](double x, double y) { return sdBox(x, y, cx, cy, hx + 0.5, hy + 0.5, r); },
            [&](Sample& s, double, double x, double y) {
                apply(s, kMask);
                s.colour = scaled(maskColour(x, y, hex(0x4A5A22)), 0.8f);
                s.height = 0.05f;
            });
        m_raster.paint(
            cx - hx, cy - hy, cx + hx, cy + hy,
            [=](double x, double y) { return sdBox(x, y, cx, cy, hx, hy, r); },
            [&](Sample& s, double, double x, double y) {
                apply(s, kGold);
                const double grain = 0.06 * valueNoise(m_seed + 9, x * 1.7, y * 1.7);
                s.colour = scaled(kGold.colour, static_cast<float>(1.0 + grain));
                // Slightly above the opening's 0.05, so the pad stands proud of its rim. The
                // height is set and not maximised, so a pad painted after a part would flatten it;
                // the part methods paint their pads first.
                s.height = 0.15f;
            });
    }

    void roundPad(double cx, double cy, double radius, const Material& metal)
    {
        m_raster.paint(
            cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1,
            [=](double x, double y) { return sdCircle(x, y, cx, cy, radius); },
            [&](Sample& s, double d, double, double) {
                apply(s, metal);
                // A shallow dome: 0.15 at the rim, rising to 0.40 from 0.8 px inwards.
                s.height = static_cast<float>(0.15 + 0.25 * smoothstep(0, 0.8, -d));
            });
    }

    void hole(double cx, double cy, double radius)
    {
        m_raster.paint(
            cx - radius, cy - radius, cx + radius, cy + radius,
            [=](double x, double y) { return sdCircle(x, y, cx, cy, radius); },
            [&](Sample& s, double d, double, double) {
                apply(s, kHole);
                // The wall slopes over 0.6 px down to -2.0. A hole of radius 0.6 reaches full
                // depth at its centre alone, while one of radius 1.0 has a flat bottom 0.4 px in
                // radius.
                s.height = static_cast<float>(-2.0 * smoothstep(0, 0.6, -d));
            });
    }

    // Draws one of two looks. A tented via is a copper disc under the mask with a darkened dent in
    // it; an open one is a tin ring with a real hole, and there the hole must follow the pad,
    // which would otherwise fill it.
    void via(double cx, double cy, bool tented)
    {
        if (tented) {
            copper(cx - 3, cy - 3, cx + 3, cy + 3,
                   [=](double x, double y) { return sdCircle(x, y, cx, cy, 2.1); });
            m_raster.paint(
                cx - 1.2, cy - 1.2, cx + 1.2, cy + 1.2,
                [=](double x, double y) { return sdCircle(x, y, cx, cy, 0.9); },
                [&](Sample& s, double d, double, double) {
                    s.colour = scaled(s.colour, 0.45f);
                    // Starts from 0.32, the full height of covered copper, so the dent begins
                    // flush with the disc round it. At the centre it reaches 0.32 - 0.5 = -0.18.
                    s.height = static_cast<float>(0.32 - 0.5 * smoothstep(0, 0.9, -d));
                });
            return;
        }
        roundPad(cx, cy, 2.2, kTin);
        hole(cx, cy, 1.0);
    }

    // --- silkscreen ----------------------------------------------------------------------

    void ink(double x0, double y0, double x1, double y1, double width)
    {
        const double r = width / 2;
        // The box reaches half the width beyond the two ends, which is as far as the stroke goes.
        // Ink adds height to what it lies on, so strokes that cross are a little thicker there.
        m_raster.paint(
            std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
            [=](double x, double y) { return sdSegment(x, y, x0, y0, x1, y1, r); },
            [&](Sample& s, double, double x, double y) { inkSample(s, x, y); });
    }

    void inkRing(double cx, double cy, double radius, double width)
    {
        m_raster.paint(
            cx - radius - width, cy - radius - width, cx + radius + width, cy + radius + width,
            [=](double x, double y) {
                // Taking the absolute distance to the circle turns a disc into a band centred on
                // its edge. With radius 2.6 and width 0.9 the ink runs from 2.15 to 3.05 px from
                // the centre.
                return std::fabs(sdCircle(x, y, cx, cy, radius)) - width / 2;
            },
            [&](Sample& s, double, double x, double y) { inkSample(s, x, y); });
    }

    void inkDot(double cx, double cy, double radius)
    {
        m_raster.paint(
            cx - radius, cy - radius, cx + radius, cy + radius,
            [=](double x, double y) { return sdCircle(x, y, cx, cy, radius); },
            [&](Sample& s, double, double x, double y) { inkSample(s, x, y); });
    }

    void legend(std::string_view text, double x, double y, double cell = 1.0)
    {
        layoutText(text, x, y, cell, [&](double gx, double gy) {
            const double c = cell / 2;
            m_raster.paint(
                gx - 0.2, gy - 0.2, gx + cell + 0.2, gy + cell + 0.2,
                [=](double px, double py) {
                    // Each text cell is a rounded dot slightly larger than its cell, so neighbours
                    // merge into strokes. For a cell of 1.0 the half size is 0.46 + 0.08 = 0.54
                    // against a half cell of 0.5. The overlap fades out at a cell of 2.0, where
                    // both are 1.0.
                    return sdBox(px, py, gx + c, gy + c, c * 0.92 + 0.08, c * 0.92 + 0.08, c * 0.5);
                },
                [&](Sample& s, double, double px, double py) { inkSample(s, px, py); });
        });
    }

    // Marking on a part's top: a colour change only, the surface keeps its shape.
    void marking(std::string_view text, double x, double y, double cell, Rgb colour)
    {
        layoutText(text, x, y, cell, [&](double gx, double gy) {
            m_raster.paint(
                gx, gy, gx + cell, gy + cell,
                [=](double px, double py) {
                    // Half sizes of 0.48 leave 4 percent of the cell free between neighbours, so
                    // markings keep a faint dot pattern, unlike the joined dots of legend().
                    return sdBox(px, py, gx + cell / 2, gy + cell / 2, cell * 0.48, cell * 0.48);
                },
                [&](Sample& s, double, double, double) {
                    s.colour = colour;
                    // Scales the surface down instead of replacing it, so print on a metal can is
                    // duller than the can but still keeps some of its shine. It works on the
                    // part's own values and so has to follow the part.
                    s.metal *= 0.3f;
                    s.specular *= 0.5f;
                });
        });
    }

    // --- parts -------------------------------------------------------------------------

    // Moulded body: flat top, bevelled edges, a faint texture.
    void body(double cx, double cy, double hx, double hy, double height, const Material& m,
              double bevel = 1.4, double corner = 0.8)
    {
        m_raster.paint(
            cx - hx, cy - hy, cx + hx, cy + hy,
            [=](double x, double y) { return sdBox(x, y, cx, cy, hx, hy, corner); },
            [&](Sample& s, double d, double x, double y) {
                apply(s, m);
                const double t = 0.05 * fractalNoise(m_seed + 5, x * 0.9, y * 0.9, 2);
                s.colour = scaled(m.colour, static_cast<float>(1.0 + t));
                // The edge starts at 55 percent of the height and is full once bevel px inside: a
                // height of 6.0 gives 3.3 at the rim. The value overwrites what was there, hiding
                // the inner ends of pads and solder under the body.
                s.height = static_cast<float>(height * (0.55 + 0.45 * smoothstep(0, bevel, -d)));
            });
    }

    // Solder joint on a pad: a low, shiny, concave-topped fillet.
    void fillet(double cx, double cy, double hx, double hy, double peak, Point towardPart)
    {
        m_raster.paint(
            cx - hx, cy - hy, cx + hx, cy + hy,
            [=](double x, double y) { return sdBox(x, y, cx, cy, hx, hy, 0.6); },
            [&](Sample& s, double d, double x, double y) {
                // The height below still uses the value from earlier layers, so the fillet rests
                // on its pad and never lowers what it meets.
                apply(s, kSolder);
                // Rises toward the part, rounds off at the pad's edge.
                const double along = ((x - cx) * towardPart.x / std::max(hx, 1e-9) +
                                      (y - cy) * towardPart.y / std::max(hy, 1e-9));
                // Runs from 0 at the outer end to 1 at the part, assuming towardPart is a unit
                // vector along an axis. With peak 1.0, and away from the pad's edges, the height
                // is 0.2 + 0.3 + 0.25 = 0.75 in the middle (ramp 0.5) and nears 1.5 at the part;
                // squaring the ramp makes the slope hollow.
                const double ramp = std::clamp(0.5 + 0.5 * along, 0.0, 1.0);
                s.height =
                    std::max(s.height, static_cast<float>(0.2 + smoothstep(0, 0.9, -d) *
                                                                    (0.3 + peak * ramp * ramp)));
            });
    }

    // A gull-wing lead from the body edge at `from` outward along `dir` (unit, axis).
    void gullWing(Point from, Point dir, double length, double halfWidth, double top)
    {
        // The box below grows by halfWidth + 1 in both directions, so the same code serves leads
        // pointing up, down, left or right.
        const Point to = from + dir * length;
        const Point side = {-dir.y, dir.x};
        const double x0 = std::min(from.x, to.x) - halfWidth - 1;
        const double x1 = std::max(from.x, to.x) + halfWidth + 1;
        const double y0 = std::min(from.y, to.y) - halfWidth - 1;
        const double y1 = std::max(from.y, to.y) + halfWidth + 1;
        m_raster.paint(
            x0, y0, x1, y1,
            [=](double x, double y) {
                const Point p = Point{x, y} - from;
                const double a = p.x * dir.x + p.y * dir.y;
                const double c = p.x * side.x + p.y * side.y;
                // Works in the lead's own axes, a along it and c across it. The result is negative
                // when 0 < a < length and |c| < halfWidth, which makes a square-ended strip.
                return std::max(std::max(-a, a - length), std::fabs(c) - halfWidth);
            },
            [&](Sample& s, double, double x, double y) {
                const Point p = Point{x, y} - from;
                const double a = (p.x * dir.x + p.y * dir.y) / length;
                // Shoulder, bend down, foot.
                double h = top;
                // Fractions of the length: flat shoulder to 0.25, bend to 0.6, then a foot at
                // height 0.45. For a lead 7.3 px long the bend lies between about 1.8 and 4.4 px
                // from its start.
                if (a > 0.25)
                    h = top - (top - 0.45) * smoothstep(0.25, 0.6, a);
                apply(s, kTin);
                // Leads start 0.3 px inside the body, and the larger height keeps the body's edge
                // there. This works while top stays below 0.55 of the body height, the height of
                // the body's rim: 3.0 against 3.3 for quadFlat, 3.6 against 3.85 for smallOutline.
                // The foot likewise does not press down higher solder.
                s.height = std::max(s.height, static_cast<float>(h));
            });
    }

    void quadFlat(double cx, double cy, double half, int perSide, double pitch)
    {
        // Centres the row on the side: 11 leads at a pitch of 4 give a span of 20, so offsets run
        // from -20 to 20. A single lead gives a span of 0.
        const double span = (perSide - 1) * pitch / 2;
        // Pads and their joints first, then the body and leads over them.
        for (int side = 0; side < 4; ++side)
            for (int i = 0; i < perSide; ++i) {
                const double o = -span + i * pitch;
                // With half = 24 the pads reach from 23.9 to 32.5 px out, just under the body's
                // edge and past the lead tips at 31. paintBoard starts its traces 32 px out, so a
                // change here must be matched there.
                const Point c = sidePoint(cx, cy, side, o, half + 4.2);
                // The pads of the top and bottom sides have their long axis along y, those of the
                // left and right sides along x, hence the swapped half sizes.
                const bool vertical = side == 0 || side == 2;
                pad(c.x, c.y, vertical ? 1.1 : 4.3, vertical ? 4.3 : 1.1);
            }
        for (int side = 0; side < 4; ++side)
            for (int i = 0; i < perSide; ++i) {
                const double o = -span + i * pitch;
                const Point c = sidePoint(cx, cy, side, o, half + 5.2);
                const Point out = sideDir(side);
                const bool vertical = side == 0 || side == 2;
                fillet(c.x, c.y, vertical ? 1.05 : 2.6, vertical ? 2.6 : 1.05, 1.0,
                       Point{-out.x, -out.y});
            }
        // Painted between the joints and the leads: later than the solder so that it covers the
        // inner ends, earlier than the leads so that they come out of its side.
        body(cx, cy, half, half, 6.0, kEpoxy, 1.6, 1.0);
        for (int side = 0; side < 4; ++side)
            for (int i = 0; i < perSide; ++i) {
                const double o = -span + i * pitch;
                gullWing(sidePoint(cx, cy, side, o, half - 0.3), sideDir(side), 7.3, 0.75, 3.0);
            }
        // Pin-1 dimple and the two mould marks.
        dimple(cx - half + 5.5, cy - half + 5.5, 2.0, 0.35, true);
        // Dimples subtract from the height the body left, so they have to follow it. The two wide,
        // shallow ones are dull, where the pin-1 mark is polished.
        dimple(cx + half - 6.5, cy + half - 6.5, 3.2, 0.12, false);
        dimple(cx - half + 6.5, cy + half - 6.5, 3.2, 0.12, false);
    }

    void smallOutline(double cx, double cy, double hx, double hy, int perSide, double pitch,
                      double height)
    {
        // Leads leave the long sides (left and right); the body stands vertically.
        const double span = (perSide - 1) * pitch / 2;
        for (int i = 0; i < perSide; ++i)
            for (int side : {-1, 1}) {
                const double y = cy - span + i * pitch;
                // For the call with cy = 80, eight leads and a pitch of 6.8, the rows run from y =
                // 56.2 to 103.8. paintBoard repeats this spacing for the traces on both sides of
                // the part, so the two must change together.
                pad(cx + side * (hx + 5.2), y, 4.6, 1.7);
            }
        for (int i = 0; i < perSide; ++i)
            for (int side : {-1, 1}) {
                const double y = cy - span + i * pitch;
                fillet(cx + side * (hx + 6.2), y, 3.2, 1.6, 1.2, Point{-1.0 * side, 0});
            }
        body(cx, cy, hx, hy, height, kEpoxy, 1.5, 0.8);
        for (int i = 0; i < perSide; ++i)
            for (int side : {-1, 1}) {
                const double y = cy - span + i * pitch;
                // The lead begins 0.3 px inside the body and is 8.8 px long, ending 8.5 px outside
                // it, on the pad that spans 0.6 to 9.8 px from the body.
                gullWing({cx + side * (hx - 0.3), y}, {1.0 * side, 0}, 8.8, 1.05, 3.6);
            }
        dimple(cx - hx + 4.0, cy - hy + 4.0, 1.6, 0.35, true);
    }

    // Two-terminal chip part (resistor or capacitor), horizontal or vertical.
    void chipPart(double cx, double cy, bool vertical, bool resistor)
    {
        const double hl = 5.0, hw = 3.1; // half length, half width of the body
        for (int e : {-1, 1}) {
            const Point c = vertical ? Point{cx, cy + e * 4.6} : Point{cx + e * 4.6, cy};
            // The pads reach from 2.1 to 7.1 px off the centre while the body ends at 5.0, so
            // about 2 px shows at each end for the solder to climb.
            pad(c.x, c.y, vertical ? 3.6 : 2.5, vertical ? 2.5 : 3.6);
        }
        for (int e : {-1, 1}) {
            const Point c = vertical ? Point{cx, cy + e * 5.8} : Point{cx + e * 5.8, cy};
            fillet(c.x, c.y, vertical ? 3.4 : 1.6, vertical ? 1.6 : 3.4, 1.6,
                   vertical ? Point{0, -1.0 * e} : Point{-1.0 * e, 0});
        }
        const double height = resistor ? 2.4 : 3.4;
        // The half sizes trade places for an upright part, as they do for the pads, fillets and
        // end caps.
        const double bx = vertical ? hw : hl, by = vertical ? hl : hw;
        body(cx, cy, bx, by, height, resistor ? kEpoxy : kCeramic, 0.9, 0.5);
        // Metal end caps over the body's ends.
        for (int e : {-1, 1}) {
            const Point c =
                vertical ? Point{cx, cy + e * (hl - 1.0)} : Point{cx + e * (hl - 1.0), cy};
            m_raster.paint(
                c.x - 3.6, c.y - 3.6, c.x + 3.6, c.y + 3.6,
                [=](double x, double y) {
                    return sdBox(x, y, c.x, c.y, vertical ? hw : 1.1, vertical ? 1.1 : hw, 0.5);
                },
                [&](Sample& s, double d, double, double) {
                    apply(s, kTin);
                    // The caps are centred 4.0 px out with a half size of 1.1, so they reach 0.1
                    // px past the body's end. Their rim starts at 0.6 of the height, a little
                    // above the body's 0.55, and wraps the end.
                    s.height = static_cast<float>(height * (0.6 + 0.4 * smoothstep(0, 0.7, -d)));
                });
        }
        if (resistor)
            marking(vertical ? "" : "103", cx - 3.3, cy - 1.5, 0.43, hex(0xB8B8B0));
    }

    void smallTransistor(double cx, double cy)
    {
        for (double x : {cx - 4.8, cx + 4.8}) {
            pad(x, cy + 6.4, 1.8, 2.4);
            fillet(x, cy + 6.4, 1.6, 2.1, 1.0, {0, -1});
        }
        pad(cx, cy - 6.4, 1.8, 2.4);
        fillet(cx, cy - 6.4, 1.6, 2.1, 1.0, {0, 1});
        // The height of 4.2 gives a rim of 2.31, just above the 2.2 of the leads that start inside
        // it.
        body(cx, cy, 7.4, 3.6, 4.2, kEpoxy, 1.0, 0.6);
        for (double x : {cx - 4.8, cx + 4.8})
            gullWing({x, cy + 3.3}, {0, 1}, 4.0, 0.9, 2.2);
        gullWing({cx, cy - 3.3}, {0, -1}, 4.0, 0.9, 2.2);
        marking("1K", cx - 4.4, cy - 2.0, 0.6, hex(0x9A9A96));
    }

    // Five-lead small outline regulator: three leads below, two above.
    void regulator(double cx, double cy)
    {
        for (double x : {cx - 6.0, cx, cx + 6.0}) {
            pad(x, cy + 8.0, 1.8, 2.8);
            fillet(x, cy + 8.0, 1.6, 2.4, 1.0, {0, -1});
        }
        for (double x : {cx - 6.0, cx + 6.0}) {
            pad(x, cy - 8.0, 1.8, 2.8);
            fillet(x, cy - 8.0, 1.6, 2.4, 1.0, {0, 1});
        }
        // The rim of this body is at 0.55 * 4.6 = 2.53, which keeps the leads at 2.4 below it
        // where they overlap.
        body(cx, cy, 9.0, 4.4, 4.6, kEpoxy, 1.0, 0.6);
        for (double x : {cx - 6.0, cx, cx + 6.0})
            gullWing({x, cy + 4.1}, {0, 1}, 5.0, 0.9, 2.4);
        for (double x : {cx - 6.0, cx + 6.0})
            gullWing({x, cy - 4.1}, {0, -1}, 5.0, 0.9, 2.4);
        marking("R33", cx - 5.3, cy - 2.2, 0.62, hex(0x8E8E8A));
        dimple(cx - 7.0, cy + 2.6, 0.8, 0.2, true);
    }

    void crystal(double cx, double cy)
    {
        for (int e : {-1, 1}) {
            pad(cx + e * 28, cy, 5.0, 4.2);
            fillet(cx + e * 30.5, cy, 2.8, 3.8, 1.4, {-1.0 * e, 0});
        }
        body(cx, cy, 29, 11.5, 1.6, kBlackPlastic, 0.8, 2.0);
        // The can: a stadium with a rolled edge; brushed metal.
        m_raster.paint(
            cx - 26, cy - 11, cx + 26, cy + 11,
            [=](double x, double y) { return sdBox(x, y, cx, cy, 25.5, 10.2, 10.2); },
            [&](Sample& s, double d, double x, double y) {
                apply(s, kNickel);
                // Sampling x at 0.15 and y at 3.0 stretches the noise twenty times longer across
                // the can than down it, which gives horizontal brush lines.
                const double brush = 0.05 * valueNoise(m_seed + 21, x * 0.15, y * 3.0);
                s.colour = scaled(kNickel.colour, static_cast<float>(1.0 + brush));
                // Begins at 1.6, the flat top of the base, so the can grows out of it without a
                // step, and reaches 8.0 at 3.2 px in. Its corner radius equals its half height,
                // 10.2, so the ends are half circles.
                s.height = static_cast<float>(1.6 + 6.4 * smoothstep(0, 3.2, -d));
            });
        marking("16.000", cx - 17.2, cy - 2.8, 0.95, hex(0x6A6C70));
    }

    void electrolytic(double cx, double cy)
    {
        for (int e : {-1, 1}) {
            pad(cx + e * 16, cy + 21.5, 3.4, 5.0);
            fillet(cx + e * 16, cy + 23.0, 3.0, 3.0, 1.0, {0, -1});
        }
        // Square base with the two chamfered corners on the + side (top).
        m_raster.paint(
            cx - 20, cy - 20, cx + 20, cy + 20,
            [=](double x, double y) {
                const double box = sdBox(x, y, cx, cy, 19.5, 19.5, 0.8);
                const double chamfer = ((cy - 19.5 + 7.0) - y - std::fabs(x - cx) + 19.5) / kRoot2;
                return std::max(box, chamfer);
            },
            [&](Sample& s, double d, double, double) {
                apply(s, kBlackPlastic);
                s.height = static_cast<float>(2.8 * smoothstep(0, 1.0, -d));
            });
        m_raster.paint(
            cx - 18, cy - 18, cx + 18, cy + 18,
            [=](double x, double y) { return sdCircle(x, y, cx, cy, 17.0); },
            [&](Sample& s, double d, double x, double y) {
                apply(s, kAluminium);
                const double r = -d; // distance in from the rim
                // Rolled rim, then the pressed groove, then the flat top.
                double h = 11.0 + 2.2 * smoothstep(0.0, 2.2, r);
                // The groove is 1.8 px wide and centred 3.6 px in from the rim. The height is 13.2
                // at 2.7 px, drops to 12.3 at 3.6 px and is back at 13.2 at 4.5 px.
                h -= 0.9 * (1.0 - smoothstep(0.0, 0.9, std::fabs(r - 3.6)));
                const double brush = 0.04 * valueNoise(m_seed + 23, x * 2.5, y * 2.5);
                s.colour = scaled(kAluminium.colour, static_cast<float>(1.0 + brush));
                // The dark sleeve marks the - side (bottom half) of the top.
                if (y > cy + 4.0 && r > 0.4 && r < 11.0) {
                    // The depth limits of 0.4 and 11.0 on a radius of 17 keep the dark patch
                    // between 6 and 16.6 px from the centre, leaving the outermost edge and the
                    // middle bare. The height is untouched, so the rim and groove still show
                    // through.
                    s.colour = hex(0x1E2430);
                    s.metal = 0.15f;
                    s.specular = 0.3f;
                }
                s.height = static_cast<float>(h);
            });
        // Vent: a K-shaped score on the top.
        const auto score = [&](Point a, Point b) {
            m_raster.paint(
                std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                std::max(a.y, b.y) + 1,
                [=](double x, double y) { return sdSegment(x, y, a.x, a.y, b.x, b.y, 0.45); },
                [&](Sample& s, double d, double, double) {
                    // Cuts down from the can's finished height and so must follow it. Where two
                    // strokes of the vent meet, both cuts apply and the score is deeper.
                    s.height -= static_cast<float>(0.5 * smoothstep(0, 0.45, -d));
                });
        };
        score({cx - 2.5, cy - 8}, {cx - 2.5, cy + 2});
        score({cx - 2.5, cy - 3}, {cx + 4, cy - 8.5});
        score({cx - 2.5, cy - 3}, {cx + 4, cy + 2.5});
        marking("47", cx + 6.0, cy - 6.0, 0.9, hex(0x24262C));
        marking("16V", cx - 7.5, cy + 5.6, 0.8, hex(0xD8DCE2));
    }

    void header(double x0, double cy, int pins, double pitch)
    {
        const double len = (pins - 1) * pitch;
        for (int i = 0; i < pins; ++i)
            roundPad(x0 + i * pitch, cy, 4.4, kGold);
        // Housing: one strip with a notch between neighbours.
        m_raster.paint(
            x0 - pitch / 2 - 1, cy - pitch / 2 - 1, x0 + len + pitch / 2 + 1, cy + pitch / 2 + 1,
            [=](double x, double y) {
                return sdBox(x, y, x0 + len / 2, cy, len / 2 + pitch / 2 - 0.3, pitch / 2 - 0.3,
                             0.8);
            },
            [&](Sample& s, double d, double x, double y) {
                apply(s, kBlackPlastic);
                const double t = 0.05 * fractalNoise(m_seed + 31, x * 0.8, y * 0.8, 2);
                s.colour = scaled(kBlackPlastic.colour, static_cast<float>(1.0 + t));
                // Shifted by half a pitch so that whole numbers fall midway between pins. With x0
                // = 22 and a pitch of 14, x = 22 gives 0.5 and an edge distance of 7, while x = 29
                // gives 1.0 and an edge distance of 0. The strip's two ends count as boundaries as
                // well.
                const double u = (x - x0) / pitch + 0.5;
                const double f = u - std::floor(u); // 0 at a boundary between pins
                const double edge = std::min(f, 1.0 - f) * pitch;
                // V-notches cut into the long edges where two pins meet.
                const double fromEdge = pitch / 2 - std::fabs(y - cy);
                // Both factors must be near 1 for a cut, so the notch stays within 1.1 px of a
                // boundary and 2 px of the long edge. It takes at most 22 percent off the height,
                // and the middle of the strip remains whole.
                const double notch = 0.22 * (1.0 - smoothstep(0.0, 1.1, edge)) *
                                     (1.0 - smoothstep(0.0, 2.0, fromEdge));
                s.height =
                    static_cast<float>(10.0 * (1.0 - notch) * (0.6 + 0.4 * smoothstep(0, 1.2, -d)));
            });
        // Square posts with low pyramid tips.
        for (int i = 0; i < pins; ++i) {
            const double px = x0 + i * pitch;
            m_raster.paint(
                px - 2.2, cy - 2.2, px + 2.2, cy + 2.2,
                [=](double x, double y) { return sdBox(x, y, px, cy, 1.9, 1.9, 0.3); },
                [&](Sample& s, double, double x, double y) {
                    apply(s, kGold);
                    // The larger of the two axis distances forms square contours, hence four flat
                    // faces: 15.95 at the centre and 15.0 at the post's edge. The posts are
                    // painted last because the housing sets its height to at most 10 and would
                    // bury them.
                    const double m = std::max(std::fabs(x - px), std::fabs(y - cy));
                    s.height = static_cast<float>(15.0 + 0.5 * (1.9 - m));
                });
        }
    }

    void led(double cx, double cy)
    {
        for (int e : {-1, 1}) {
            pad(cx + e * 4.6, cy, 2.5, 3.6);
            fillet(cx + e * 5.8, cy, 1.6, 3.4, 1.4, {-1.0 * e, 0});
        }
        body(cx, cy, 5.0, 3.1, 1.2, {hex(0xE8E8E0), 0.2f, 10, 0}, 0.6, 0.4);
        m_raster.paint(
            cx - 3.4, cy - 2.8, cx + 3.4, cy + 2.8,
            [=](double x, double y) { return sdBox(x, y, cx, cy, 3.2, 2.6, 1.2); },
            [&](Sample& s, double d, double, double) {
                apply(s, {hex(0xF2D24A), 0.9f, 60, 0});
                // The lens starts at 1.2, the top of the body below, and bulges to 2.6. The small
                // square painted afterwards changes colour alone, so it appears to lie under the
                // clear dome.
                s.height = static_cast<float>(1.2 + 1.4 * smoothstep(0, 1.2, -d));
            });
        m_raster.paint(
            cx - 0.8, cy - 0.8, cx + 0.8, cy + 0.8,
            [=](double x, double y) { return sdBox(x, y, cx, cy, 0.6, 0.6); },
            [&](Sample& s, double, double, double) { s.colour = hex(0x8A6A20); });
    }

    void mountingHole(double cx, double cy)
    {
        // The rings go from wide to narrow, each painted over the last: bare laminate to 9.6 px,
        // tin to 8.2, then the holes. In the other order the tin would close the holes.
        m_raster.paint(
            cx - 10, cy - 10, cx + 10, cy + 10,
            [=](double x, double y) { return sdCircle(x, y, cx, cy, 9.6); },
            [&](Sample& s, double, double x, double y) {
                apply(s, kMask);
                s.colour = maskColour(x, y, kLaminate);
                s.specular = 0.1f;
                s.height = 0;
            });
        roundPad(cx, cy, 8.2, kTin);
        for (int k = 0; k < 8; ++k) {
            static constexpr std::array<Point, 8> ring = {
                Point{1, 0},  Point{0.7071, 0.7071},   Point{0, 1},  Point{-0.7071, 0.7071},
                Point{-1, 0}, Point{-0.7071, -0.7071}, Point{0, -1}, Point{0.7071, -0.7071}};
            // The small holes lie between 5.8 and 7.0 px from the centre, so they stay inside the
            // tin ring and clear of the main hole at 4.4. The table holds unit directions 45
            // degrees apart, and the loop count has to match its size.
            hole(cx + ring[k].x * 6.4, cy + ring[k].y * 6.4, 0.6);
        }
        hole(cx, cy, 4.4);
    }

    void fiducial(double cx, double cy)
    {
        m_raster.paint(
            cx - 5, cy - 5, cx + 5, cy + 5,
            [=](double x, double y) { return sdCircle(x, y, cx, cy, 4.8); },
            [&](Sample& s, double, double x, double y) {
                apply(s, kMask);
                s.colour = maskColour(x, y, kLaminate);
                s.specular = 0.08f;
                // A little below the mask, as the opening exposes the laminate under it. It also
                // separates the gold dot, 2.0 px in radius, from the board by a ring nearly 3 px
                // wide.
                s.height = -0.1f;
            });
        roundPad(cx, cy, 2.0, kGold);
    }

    void testPoint(double cx, double cy)
    {
        inkRing(cx, cy, 4.6, 0.9);
        roundPad(cx, cy, 3.0, kGold);
    }

    // Flux left round the joints after soldering: an uneven amber film on the mask.
    void flux(double cx, double cy, double hx, double hy, double spread)
    {
        const Rgb amber = hex(0x8A7A28);
        m_raster.paint(
            cx - hx - spread, cy - hy - spread, cx + hx + spread, cy + hy + spread,
            [=](double x, double y) { return sdBox(x, y, cx, cy, hx, hy, 2.0) - spread; },
            [&](Sample& s, double d, double x, double y) {
                // Leaves out bare metal and anything higher than 1.0, so the film lands on mask,
                // ink and low surfaces. This reads what the parts left in the samples: called
                // before them, it would find nothing to avoid and then be painted over.
                if (s.metal > 0.5f || s.height > 1.0f)
                    return;
                const double patch = 0.5 + 0.5 * fractalNoise(m_seed + 51, x / 5.0, y / 5.0, 3);
                // The film fades in over 2.5 px from its edge, and the noise breaks it into
                // patches. The box is widened by spread, so the film reaches that far beyond hx
                // and hy.
                const double k = 0.45 * patch * smoothstep(0.0, 2.5, -d);
                s.colour = mix(s.colour, scaled(amber, 0.5f), static_cast<float>(k));
                s.specular = std::max(s.specular, static_cast<float>(0.6 * k + s.specular));
            });
    }

    // A few specks of dust and lint.
    void dust(int count)
    {
        // Has its own generator derived from the seed, so the specks repeat from run to run. They
        // come from one sequence, so adding or moving a draw changes the later ones.
        Random random(m_seed ^ 0xD057u);
        for (int i = 0; i < count; ++i) {
            const double cx = random.range(4, m_raster.width() - 4);
            const double cy = random.range(4, m_raster.height() - 4);
            const double r = random.range(0.25, 0.6);
            const Rgb grey = scaled(hex(0xD8D4CC), static_cast<float>(random.range(0.6, 1.0)));
            // About three in ten become lint, 2 to 6 px long; the rest have length 0, where both
            // ends coincide and leave a round speck. The length is drawn for lint alone, so specks
            // use differing numbers of draws.
            const double len = random.uniform() < 0.3 ? random.range(2.0, 6.0) : 0.0;
            const double angle = random.range(-1.0, 1.0);
            // Despite its name, angle is the x part of a unit direction, and the root supplies the
            // y part: 0.6 goes with 0.8, so the fibre keeps its length. The root is not negative,
            // so lint runs from (cx, cy) sideways or down.
            const double ex = cx + len * angle, ey = cy + len * std::sqrt(1.0 - angle * angle);
            m_raster.paint(
                std::min(cx, ex) - 1, std::min(cy, ey) - 1, std::max(cx, ex) + 1,
                std::max(cy, ey) + 1,
                [=](double x, double y) { return sdSegment(x, y, cx, cy, ex, ey, r); },
                [&](Sample& s, double, double, double) {
                    // Mixes in part of the grey and dims the shine, leaving the height alone, so a
                    // speck takes the relief of what it lies on.
                    s.colour = mix(s.colour, grey, 0.6f);
                    s.metal *= 0.4f;
                    s.specular *= 0.3f;
                });
        }
    }

private:
    static Point sideDir(int side)
    {
        // 0 top, 1 right, 2 bottom, 3 left: outward directions.
        static constexpr std::array<Point, 4> dirs = {Point{0, -1}, Point{1, 0}, Point{0, 1},
                                                      Point{-1, 0}};
        // Indexes the table directly, so side must be 0 to 3.
        return dirs[static_cast<std::size_t>(side)];
    }
    // Gives the point out px from the centre on one side, shifted by along. That shift goes left
    // to right on the top and bottom and downward on the left and right, not round the part.
    // paintBoard's u1 numbers its leads the same way, which lets its traces meet the pads.
    static Point sidePoint(double cx, double cy, int side, double along, double out)
    {
        switch (side) {
        case 0:
            return {cx + along, cy - out};
        case 1:
            return {cx + out, cy + along};
        case 2:
            return {cx + along, cy + out};
        default:
            return {cx - out, cy + along};
        }
    }

    void dimple(double cx, double cy, double radius, double depth, bool polished)
    {
        m_raster.paint(
            cx - radius, cy - radius, cx + radius, cy + radius,
            [=](double x, double y) { return sdCircle(x, y, cx, cy, radius); },
            [&](Sample& s, double d, double, double) {
                // Relative to the surface already there, so the same dimple works on bodies of
                // differing height, provided the body has been painted.
                s.height -= static_cast<float>(depth * smoothstep(0, 0.6, -d));
                if (polished) {
                    s.colour = scaled(s.colour, 0.8f);
                    s.specular = 0.5f;
                    s.gloss = 40;
                } else {
                    s.specular *= 0.7f;
                }
            });
    }

    void inkSample(Sample& s, double x, double y)
    {
        apply(s, kInk);
        const double t = 0.08 * valueNoise(m_seed + 41, x * 1.3, y * 1.3);
        s.colour = scaled(kInk.colour, static_cast<float>(1.0 + t));
        // Ink lies 0.12 above its ground, so it follows copper underneath. Depressions are first
        // lifted to 0, which keeps ink from sinking into a hole.
        s.height = std::max(s.height, 0.0f) + 0.12f;
    }

    Raster& m_raster;
    // Each noise pattern adds its own offset to this value, from 1 to 51. A new one should take an
    // unused offset, or it will repeat the pattern of another material.
    std::uint32_t m_seed;
};

// A bundle of parallel traces making 45-degree turns. Each trace turns where it meets the
// miter line of the corner through `at`, so the bundle keeps its spacing round the bend.
struct Turn {
    Point at;
    Point dir; // new direction, unit
};

// Extends each start along dir, bends it at the turns in order and adds finalLength after the last
// one. The directions must be unit vectors, since lengths are measured along them, and the result
// has one path per start in the same order. Without turns each path is a single straight line.
std::vector<std::vector<Point>> bundle(const std::vector<Point>& starts, Point dir,
                                       const std::vector<Turn>& turns, double finalLength)
{
    std::vector<std::vector<Point>> paths;
    for (const Point start : starts) {
        std::vector<Point> path = {start};
        Point p = start, d = dir;
        for (const Turn& t : turns) {
            // The difference of two unit directions lies on the line that halves the corner, so
            // mirrored distances on both sides of it are equal and the spacing survives.
            const Point m = t.dir - d; // miter line direction
            // p + s*d = t.at + u*m, solved for s.
            const double det = d.x * (-m.y) - d.y * (-m.x);
            const Point q = t.at - p;
            // For the top bus, the start (100, 56) heading up to a corner at (100, 50) gives s = 6
            // and turns at (100, 50). The start (60, 56) gives s = 22.6 and turns at (60, 33.4),
            // and the two are still 40 px apart after the bend. A turn that keeps or reverses the
            // direction makes det 0, and a corner behind the start makes s negative, so neither
            // may be passed.
            const double s = (q.x * (-m.y) - q.y * (-m.x)) / det;
            p = p + d * s;
            path.push_back(p);
            d = t.dir;
        }
        path.push_back(p + d * finalLength);
        paths.push_back(path);
    }
    return paths;
}

// The two parts must not both be 0, as the length is the divisor.
Point unit(double x, double y)
{
    const double n = std::sqrt(x * x + y * y);
    return {x / n, y / n};
}

} // namespace

// First collects the geometry, then paints. The lists exist because the copper needs several
// passes over the same paths: gaps in the pour, traces, and vias on top. Part positions are
// repeated as numbers in the trace paths, so moving a part means moving the traces that end on it.
void paintBoard(Raster& raster, std::uint32_t seed)
{
    Painter p(raster, seed);
    p.board();

    // --- the copper, all under the mask -------------------------------------------------
    std::vector<std::pair<std::vector<Point>, double>> traces;
    // Nothing is painted here; the path waits in the list until the pour is down. The default of
    // 1.5 px is a signal trace, and the wider values are given explicitly.
    const auto add = [&](std::vector<Point> path, double width = 1.5) {
        traces.emplace_back(std::move(path), width);
    };
    const auto addAll = [&](const std::vector<std::vector<Point>>& paths, double width = 1.5) {
        for (const auto& path : paths)
            add(path, width);
    };
    std::vector<std::pair<Point, bool>> vias; // position, tented

    // The large part U1 at (80, 88): 11 leads a side, 4 px apart, pads 24..32 px out.
    const double ux = 80, uy = 88;
    // Gives the outer end of lead i on a side, numbered as in Painter::sidePoint, with i from 0 to
    // 10 and 5 in the middle. Lead 0 of the top side is at (60, 56). The -20, 4.0 and 32 mirror
    // the quadFlat call for U1 and have to follow it.
    const auto u1 = [&](int side, int i) {
        const double o = -20 + 4.0 * i;
        switch (side) {
        case 0:
            return Point{ux + o, uy - 32};
        case 1:
            return Point{ux + 32, uy + o};
        case 2:
            return Point{ux + o, uy + 32};
        default:
            return Point{ux - 32, uy + o};
        }
    };
    {
        // Top: the whole side as one bus, up, to the right, and up off the board.
        std::vector<Point> starts;
        for (int i = 0; i < 11; ++i)
            starts.push_back(u1(0, i));
        addAll(bundle(starts, {0, -1}, {{{100, 50}, unit(1, -1)}, {{72, 20.4}, {0, -1}}}, 60));
    }
    {
        // Left: the upper five leave diagonally off the left edge, the lower five drop
        // through vias in two staggered columns.
        std::vector<Point> starts;
        for (int i = 0; i < 5; ++i)
            starts.push_back(u1(3, i));
        addAll(bundle(starts, {-1, 0}, {{{44, 68}, unit(-1, -1)}, {{22, 46}, {-1, 0}}}, 40));
        for (int i = 6; i < 11; ++i) {
            const Point s = u1(3, i);
            // Even leads stop at x = 40 and odd ones at 33. The leads are 4 px apart, less than
            // the width of a via, so one column would make the vias touch.
            const double vx = (i % 2 == 0) ? 40 : 33;
            add({s, {vx, s.y}});
            vias.push_back({{vx, s.y}, i % 3 == 0});
        }
        // The middle lead goes the long way round to the crystal's load capacitors.
        add({u1(3, 5), {26, 88}, {16, 98}, {16, 172}, {30, 186}});
    }
    {
        // Right: eight leads fan out to U2's left row, the outer ones drop through vias.
        for (int k = 0; k < 8; ++k) {
            const Point s = u1(1, k + 1);
            const double ty = 80 + (k - 3.5) * 6.8;
            // The diagonal covers as much x as y, which makes it 45 degrees in either direction.
            // For k = 0 the lead at y = 72 goes to 56.2, so it bends back to level at x = 118 +
            // 15.8 = 133.8, well before the pads.
            const double dy = ty - s.y;
            add({s, {118, s.y}, {118 + std::fabs(dy), ty}, {160, ty}});
        }
        add({u1(1, 0), {116, 68}, {120, 64}});
        vias.push_back({{120, 64}, false});
        add({u1(1, 9), {116, 104}, {120, 108}});
        vias.push_back({{120, 109}, true});
        add({u1(1, 10), {114, 108}, {118, 112}, {118, 116}});
        vias.push_back({{118, 116}, false});
    }
    {
        // Bottom: the crystal, two vias, and four leads to the resistors.
        add({u1(2, 0), {60, 130}, {30, 160}});
        add({u1(2, 2), {68, 134}, {86, 152}, {86, 160}});
        add({u1(2, 1), {64, 142}});
        vias.push_back({{64, 142}, false});
        add({u1(2, 3), {72, 148}});
        vias.push_back({{72, 148}, true});
        add({u1(2, 8), {92, 124}, {102, 134}, {117, 134}});
        add({u1(2, 7), {88, 126}, {108, 146}, {117, 146}});
        add({u1(2, 6), {84, 128}, {114, 158}, {117, 158}});
        add({u1(2, 5), {80, 134}, {116, 170}, {117, 170}});
        add({u1(2, 10), {100, 121}, {103, 124}, {109, 124}});
    }
    // U2's right row runs on off the board.
    for (int j = 0; j < 8; ++j) {
        const double y = 80 + (j - 3.5) * 6.8;
        // Two of the traces step 4 px down before they leave, the others run straight to x = 240.
        if (j == 2 || j == 5) {
            add({{192, y}, {200, y}, {206, y + 4}, {240, y + 4}});
        } else {
            add({{192, y}, {240, y}});
        }
    }
    // Resistors' other ends, the crystal caps, the transistor and the light.
    for (int k = 0; k < 4; ++k) {
        const double y = 134 + 12 * k;
        // The four ends arrive at x = 146 and y = 138, 150, 162 and 174, on the vertical trace
        // added below between y = 138 and 180, which joins them.
        add({{127, y}, {138, y}, {142, y + 4}, {146, y + 4}});
    }
    add({{30, 164}, {30, 177}});
    add({{86, 164}, {86, 177}});
    add({{30, 187}, {30, 194}, {36, 200}});
    add({{86, 187}, {86, 192}});
    vias.push_back({{86, 194}, false});
    add({{146, 138}, {146, 180}, {142, 184}, {142, 192}}, 1.5);
    add({{146, 150}, {150, 154}, {150, 192}}, 1.5);
    add({{150, 205}, {150, 214}, {184, 214}, {190, 208}, {190, 202}});
    add({{196, 196}, {202, 190}, {202, 140}, {196, 134}, {196, 120}}, 1.5);
    // Header J1: its pins drop into the board through vias; pin 1 is power.
    for (int i = 0; i < 6; ++i) {
        const double x = 22 + 14 * i;
        // Alternates the vias between two rows, 5 px apart. The x values repeat the header() call
        // for J1: six pins from x = 22 at a pitch of 14.
        const double vy = (i % 2 == 0) ? 196 : 191;
        add({{x, 205}, {x, vy}}, i == 0 ? 3.0 : 1.5);
        vias.push_back({{x, vy}, i % 2 == 1});
    }
    add({{22, 196}, {10, 184}, {10, 120}, {4, 114}, {-10, 114}}, 3.0);
    // A power rail along U2's top, and the decoupling capacitors' ends.
    add({{112, 49}, {112, 46}, {150, 46}, {156, 52}, {156, 56}}, 2.6);
    add({{46, 45}, {46, 40}, {52, 34}, {52, 20}}, 1.5);
    add({{46, 55}, {46, 62}, {44, 64}}, 1.5);

    // The regulator U3 in the top right and its capacitors.
    add({{174, 18}, {166, 18}, {160, 24}, {160, 34}}, 2.6);
    add({{198, 18}, {204, 18}, {208, 22}, {240, 22}}, 2.6);
    add({{186, 36}, {186, 44}, {192, 50}}, 1.5);
    add({{196, 26}, {204, 34}, {240, 34}}, 1.5);
    vias.push_back({{160, 34}, false});
    // Two pull-ups on the left.
    add({{30, 122}, {30, 116}, {33, 113}}, 1.5);
    add({{40, 122}, {40, 113}}, 1.5);
    add({{30, 134}, {30, 142}}, 1.5);
    add({{40, 134}, {40, 140}, {44, 144}}, 1.5);
    vias.push_back({{30, 143}, true});
    vias.push_back({{44, 145}, false});

    // Ground pour over the lower right, cleared around everything of other nets.
    p.copper(132, 118, 226, 226, [](double x, double y) {
        // The larger distance is the overlap of the two shapes. The second one cuts where x + y <
        // 276: along the box's top edge at y = 120 copper starts at x = 156, and along its left
        // edge at x = 134 it starts at y = 142.
        return std::max(sdBox(x, y, 182, 174, 48, 54, 3.0),
                        (132 - x + 124 - y + 20) / kRoot2); // chamfered top-left corner
    });
    for (const auto& [path, width] : traces)
        p.traceClearance(path, width);
    // Radius 3.8 is the 2.2 px of an open via plus the 1.6 px gap the traces get. Like the loop
    // above, this finishes before any trace is drawn, since a later gap would erase a neighbour's
    // copper. The init capture copies pos because a structured binding cannot be captured by name
    // before C++20.
    for (const auto& [pos, tented] : vias)
        p.clearance(pos.x - 5, pos.y - 5, pos.x + 5, pos.y + 5,
                    [pos = pos](double x, double y) { return sdCircle(x, y, pos.x, pos.y, 3.8); });
    for (const auto& [path, width] : traces)
        p.trace(path, width);
    // Stitching vias into the pour.
    for (const Point v :
         {Point{140, 128}, Point{160, 128}, Point{210, 128}, Point{208, 140}, Point{212, 190},
          Point{160, 206}, Point{206, 220}, Point{176, 220}, Point{138, 220}})
        vias.push_back({v, true});
    // Vias go over the traces that end on them. Those appended just above missed the clearance
    // pass, so no gap is cut round them.
    for (const auto& [pos, tented] : vias)
        p.via(pos.x, pos.y, tented);

    // --- silkscreen ---------------------------------------------------------------------
    p.legend("VELLARO", 122, 8);
    p.legend("REV B", 122, 18, 0.8);
    p.legend("U1", 44, 113);
    p.inkDot(51, 61, 1.3);
    p.legend("U2", 168, 40);
    // The line above U2 is broken between x = 173 and 179 to make room for the ring at 176, whose
    // outer edge is 3.05 px from its centre.
    p.ink(162, 50, 173, 50, 0.9);
    p.ink(179, 50, 190, 50, 0.9);
    p.ink(162, 110, 190, 110, 0.9);
    p.inkRing(176, 50, 2.6, 0.9);
    p.legend("Y1", 52, 178);
    p.ink(26, 145, 90, 145, 0.9);
    p.ink(26, 175, 90, 175, 0.9);
    for (int k = 0; k < 4; ++k) {
        p.legend("R", 131, 131 + 12 * k);
        // Takes one character per resistor, so the rows read R1 to R4. The string must hold as
        // many characters as the loop has steps.
        p.legend(std::string_view("1234").substr(static_cast<std::size_t>(k), 1), 137,
                 131 + 12 * k);
    }
    p.legend("C2", 41, 33);
    p.legend("C3", 121, 116, 0.8);
    p.legend("C4", 156, 117, 0.8);
    p.legend("C5", 16, 186, 0.8);
    p.legend("C6", 92, 179, 0.8);
    p.legend("C1", 160, 136);
    p.legend("+", 190, 136);
    p.ink(150, 144, 150, 186, 0.9);
    p.ink(194, 144, 194, 186, 0.9);
    p.legend("Q1", 160, 190, 0.8);
    p.legend("D1", 200, 180, 0.8);
    p.legend("J1", 104, 206);
    p.ink(13, 201, 13, 219, 0.9);
    p.legend("TP1", 124, 33, 0.8);
    p.legend("U3", 180, 5, 0.8);
    p.legend("C7", 152, 22, 0.8);
    p.legend("R5", 17, 125, 0.8);
    p.legend("R6", 45, 125, 0.8);

    // --- bare metal, then the parts -----------------------------------------------------
    p.mountingHole(14, 14);
    p.fiducial(204, 62);
    p.fiducial(12, 216);
    p.testPoint(144, 36);

    // Half size, lead count and pitch must agree with u1 above, or the traces miss the pads. The
    // parts follow the silkscreen so that their bodies cover ink running beneath them.
    p.quadFlat(ux, uy, 24, 11, 4.0);
    p.marking("VLR40", ux - 14.2, uy - 8, 1.0, hex(0x505054));
    p.marking("2417A", ux - 14.2, uy + 2, 1.0, hex(0x48484C));
    // Centre y, lead count and pitch match the 80, 8 and 6.8 used for the traces on both sides of
    // U2.
    p.smallOutline(176, 80, 11, 27, 8, 6.8, 7.0);
    p.marking("K16", 176 - 8.7, 66, 1.0, hex(0x505054));
    p.marking("0921", 176 - 9.2, 76, 0.8, hex(0x48484C));
    p.crystal(58, 160);
    p.electrolytic(172, 165);
    p.chipPart(46, 50, true, false);    // C2
    p.chipPart(114, 124, false, false); // C3
    p.chipPart(150, 122, true, false);  // C4
    p.chipPart(30, 182, true, false);   // C5
    p.chipPart(86, 182, true, false);   // C6
    for (int k = 0; k < 4; ++k)
        p.chipPart(122, 134 + 12 * k, false, true);
    p.smallTransistor(150, 198);
    p.regulator(186, 22);
    p.chipPart(166, 26, true, false); // C7
    p.chipPart(204, 44, true, false); // C8
    p.chipPart(30, 128, true, true);  // R5
    p.chipPart(40, 128, true, true);  // R6
    p.led(196, 196);
    p.header(22, 210, 6, 14.0);

    // Needs the finished parts, whose metal and height tell it where to leave no film. The box of
    // 31 px plus a spread of 4 reaches 35 px from U1's centre, just past the pads at 32.5.
    p.flux(ux, uy, 31, 31, 4.0);
    p.flux(176, 80, 20, 27, 3.0);
    p.flux(58, 160, 33, 6, 3.0);
    p.flux(122, 152, 7, 22, 2.5);
    p.flux(172, 186, 20, 3, 2.5);
    // Comes last so that the specks lie on parts, ink and flux alike.
    p.dust(14);
}

} // namespace vellaro::aboutpicture
