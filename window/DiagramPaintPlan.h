// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What a window paints of its timing diagram, decided once for every front
/// end: the traces and marks in view, the label column and the ruler that stay
/// in place, the ruler's ticks at the zoom, the marked step's frame and the
/// cursors.

#include "DiagramViewport.h"
#include "PaintPlan.h"
#include "VcdWriter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

/// The width in pixels of a text in the windows' font, as the front end measures it.
using TextWidth = std::function<double(const std::string& text)>;

/// The two cursors, each at the start of a step (0..255).
struct DiagramCursors {
    std::optional<int> first;  ///< placed with a click
    std::optional<int> second; ///< placed with Shift+click
};

/// What the ruler counts: steps, or the time from the start of step 0.
struct RulerScale {
    std::optional<StepTime> stepTime; ///< none: steps whatever inTime says
    bool inTime = false;
};

struct RulerTick {
    double step = 0; ///< where it stands; may fall inside a step when counting time
    std::string label;
};

/// The ruler's ticks across the traces in view: a 1-2-5 spacing, the finest
/// whose labels stay clear of one another at this zoom.
std::vector<RulerTick> rulerTicks(const DiagramViewport& view, const RulerScale& scale,
                                  const TextWidth& width);

/// Where the traces and their marks are painted: right of the names' column,
/// below the ruler.
PlanBox tracesArea(const DiagramViewport& view);

/// What the names' column and the ruler are drawn from, besides the cursors
/// and the ruler's scale: while it and they stay as they were, a new plan
/// differs from the last only in tracesArea().
struct DiagramFrame {
    double zoom = 0;
    int scrollX = 0;
    int scrollY = 0;
    int width = 0;
    int height = 0;
    std::vector<int> pages;

    friend bool operator==(const DiagramFrame&, const DiagramFrame&) = default;
};
DiagramFrame diagramFrame(const DiagramViewport& view);

/// Everything to paint over the whole view of @p view, in painting order.
PaintPlan planDiagramPaint(const DiagramViewport& view, const DiagramCursors& cursors,
                           const RulerScale& scale, const TextWidth& width);

} // namespace vellaro
