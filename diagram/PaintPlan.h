// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A picture as a list of plain drawing orders, in pixels of the area it is
/// painted in: what to draw, where, in which colour. A window decides the plan
/// once, toolkit-free; each front end only translates the orders into its
/// own drawing calls, in the order given.

#include "Palette.h"

#include <string>
#include <vector>

namespace vellaro {

struct PlanPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

struct PlanBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }

    friend bool operator==(const PlanBox&, const PlanBox&) = default;
};

struct PlanFill {
    PlanBox box;
    Colour colour;

    friend bool operator==(const PlanFill&, const PlanFill&) = default;
};

/// An open line through its points, @p width pixels wide, never antialiased.
struct PlanLine {
    std::vector<PlanPoint> points;
    Colour colour;
    double width = 1;

    friend bool operator==(const PlanLine&, const PlanLine&) = default;
};

/// The outline of a box, drawn inside it.
struct PlanFrame {
    PlanBox box;
    Colour colour;
    double width = 1;

    friend bool operator==(const PlanFrame&, const PlanFrame&) = default;
};

enum class PlanAlign { Left, Centre, Right };

/// One line of text in its box: centred vertically, aligned across as told,
/// cut at the box's edges.
struct PlanText {
    PlanBox box;
    std::string text; ///< UTF-8
    Colour colour;
    bool bold = false;
    PlanAlign align = PlanAlign::Left;

    friend bool operator==(const PlanText&, const PlanText&) = default;
};

/// Orders painted inside one clip box: fills, then lines, frames, texts.
struct PlanLayer {
    PlanBox clip;
    std::vector<PlanFill> fills;
    std::vector<PlanLine> lines;
    std::vector<PlanFrame> frames;
    std::vector<PlanText> texts;

    friend bool operator==(const PlanLayer&, const PlanLayer&) = default;
};

/// Layers in painting order; every text is textSize pixels high.
struct PaintPlan {
    double textSize = 11;
    std::vector<PlanLayer> layers;
};

} // namespace vellaro
