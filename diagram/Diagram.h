// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The timing diagram of an image as plain geometry, laid out once for the
/// printed page (the SVG file) and read by the windows' paint plan, which
/// keeps its traces, held runs and marks and lays out its own label column
/// and ruler around them.
///
/// Coordinates are in diagram units, x to the right and y downwards, from the
/// top-left corner (0, 0) to (width, height). One unit is one pixel at zoom 1
/// on a 96-dpi screen; the traces start at tracesLeft.

#include "StepTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

struct SheetFindings;

namespace diagram {
inline constexpr double kStepWidth = 4;     ///< one step at zoom 1
inline constexpr double kLabelWidth = 40;   ///< column of page titles and lane names
inline constexpr double kRightMargin = 4;   ///< after the last step
inline constexpr double kHeaderHeight = 12; ///< a page's title and step numbers
inline constexpr double kLaneHeight = 10;   ///< one signal line
inline constexpr double kLevelHeight = 7;   ///< from the low level up to the high level
inline constexpr double kPageGap = 4;       ///< below each page
inline constexpr double kTextSize = 8;      ///< font size of every text
inline constexpr int kLanes = 8;            ///< d0 to d6, then the hold marker
inline constexpr int kHoldLane = 7;         ///< the lane of bit 7
inline constexpr int kStepLabelEvery = 16;  ///< a step number every this many steps
inline constexpr double kPageHeight = kHeaderHeight + kLanes * kLaneHeight + kPageGap;
} // namespace diagram

/// What a shape stands for; its colours are the palette's (Palette.h).
enum class DiagramStyle {
    Signal,      ///< the trace of one of the bits 0 to 6
    Hold,        ///< the trace of bit 7, the hold marker
    HeldSteps,   ///< background of a run of steps whose byte has bit 7 set
    FindingMark, ///< background of a step the sheet's findings point at
    Grid,        ///< a vertical line every kStepLabelEvery steps
    PageTitle,   ///< "Page 3"
    LaneName,    ///< "d0" to "d6", "maintien"
    StepNumber,  ///< step numbers above the traces
};

struct DiagramPoint {
    double x = 0;
    double y = 0;
};

/// A filled rectangle, drawn before the lines.
struct DiagramRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    DiagramStyle style = DiagramStyle::HeldSteps;
    int page = 0;
    int firstStep = 0;
    int steps = 1;
};

struct DiagramPolyline {
    std::vector<DiagramPoint> points; ///< in increasing x
    DiagramStyle style = DiagramStyle::Signal;
    int page = 0;
    int lane = -1; ///< 0..7 for a trace, -1 for a grid line
};

enum class TextAnchor { Start, Middle, End };

/// A one-line text; (x, y) is the point of its vertical centre at the anchor.
struct DiagramText {
    double x = 0;
    double y = 0;
    std::string text;
    DiagramStyle style = DiagramStyle::LaneName;
    TextAnchor anchor = TextAnchor::Start;
};

/// A change of one bit between a step and the one before it in its page.
struct DiagramEdge {
    int page = 0;
    int lane = 0;
    int step = 0; ///< the first step with the new value, 1..255
    bool rising = false;
    friend bool operator==(const DiagramEdge&, const DiagramEdge&) = default;
};

/// What lies under a point of the traces: a step of a page, in one lane.
struct DiagramHit {
    Cell cell;
    int lane = 0; ///< 0..7
    friend bool operator==(const DiagramHit&, const DiagramHit&) = default;
};

struct DiagramOptions {
    int onlyPage = kAllPages; ///< 0..15 to show that page alone
};

/// Everything to draw, in painting order: rects, then lines, then texts.
struct Diagram {
    double width = 0;
    double height = 0;
    double tracesLeft = diagram::kLabelWidth; ///< x of the start of step 0
    std::vector<int> pages;                   ///< pages shown, top to bottom
    std::vector<DiagramRect> rects;
    std::vector<DiagramPolyline> lines;
    std::vector<DiagramText> texts;
    std::vector<DiagramEdge> edges; ///< by page, lane, step

    /// x of the left edge of @p step (0..256, 256 being the end of step 255).
    double stepX(int step) const { return tracesLeft + step * diagram::kStepWidth; }
    /// y of the top of the band of @p page; std::nullopt when it is not shown.
    std::optional<double> pageTop(int page) const;
    /// y of the top of @p lane in the band that starts at @p pageTop.
    static double laneTop(double pageTop, int lane)
    {
        return pageTop + diagram::kHeaderHeight + lane * diagram::kLaneHeight;
    }
    /// The step and lane under the point (x, y), in diagram units at zoom 1;
    /// std::nullopt outside the traces of every shown page.
    std::optional<DiagramHit> hitAt(double x, double y) const;

    /// The first edge of (@p page, @p lane) after @p step, or the last one
    /// before it when @p forward is false; std::nullopt when there is none.
    std::optional<DiagramEdge> edgeBeside(int page, int lane, int step, bool forward) const;
};

/// Builds the diagram of @p dataprog as it stands in the image, bit 7 being the
/// hold marker; @p findings, when given, mark the steps they point at (a
/// finding with a step but no page marks that step on every page), one mark
/// per step however many findings point at it.
Diagram buildDiagram(const Image& dataprog, const SheetFindings* findings = nullptr,
                     DiagramOptions options = {});

/// Replaces the marks of @p diagram's findings by those of @p findings (none
/// when null): what buildDiagram() marks, without laying the traces out again.
void markFindings(Diagram& diagram, const SheetFindings* findings);

} // namespace vellaro
