// SPDX-License-Identifier: MIT
#include "DiagramPaintPlan.h"

#include "ChronogrammeTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vellaro {

namespace {

using namespace diagram;

// Turns a viewport's state into layers of fills, lines, frames and texts; it paints nothing itself
// and leaves the viewport as it was. planDiagramPaint() chooses the ruler's ticks first and hands
// the same list to the traces, as grid lines, and to the ruler, so the two line up. A short-lived
// Planner finds once which pages are in view and builds the layers from that. They come out in
// painting order: background, traces, label column, ruler corner, ruler band. Text widths come
// from the front end's callback, so tick spacing and name placement follow its font.
constexpr double kLabelGap = 10;     ///< at least this between two ruler labels
constexpr double kNameGap = 3;       ///< at least this between a cursor's name and a number
constexpr double kTickLength = 5;    ///< a tick's mark up from the ruler's lower edge
constexpr double kFrameWidth = 2;    ///< the marked step's frame
constexpr double kWindowTextSize = 11; ///< the windows' font, 8 points at 96 dpi
constexpr std::uint64_t kFemtosecondsMax = ~std::uint64_t{0};

/// Ticks every `spacing` steps from the first in view to the last.
std::vector<RulerTick> ticksEvery(const DiagramViewport& view, double spacing,
                                  const std::function<std::string(std::uint64_t)>& label)
{
    std::vector<RulerTick> ticks;
    const double left = view.diagram().tracesLeft;
    const double firstStep = (view.toDiagramX(DiagramViewport::kLabelColumn) - left) / kStepWidth;
    const double lastStep = (view.toDiagramX(view.viewWidth()) - left) / kStepWidth;
    // Rounded down, so the first tick may stand left of the traces' edge while its label still
    // reaches into view; the layer's clip cuts the rest. Never below 0, as the tick number is
    // unsigned.
    const auto first = static_cast<std::uint64_t>(std::max(0.0, std::floor(firstStep / spacing)));
    for (std::uint64_t k = first;; ++k) {
        // Multiplied afresh from k instead of summed, so a fractional spacing gathers no rounding
        // error along the ruler. The callback gets k, not the step, and can compute its label in
        // whole numbers.
        const double step = static_cast<double>(k) * spacing;
        if (step >= kSteps || step > lastStep)
            break;
        ticks.push_back({step, label(k)});
    }
    return ticks;
}

// Takes the first spacing whose width in pixels holds the label "255" and the gap. With that label
// 18 pixels wide and 4 pixels per step, 28 are needed: 5 steps give 20, 10 give 40, so the ticks
// read 0, 10, 20. If no candidate is wide enough the last one, 200, stays.
std::vector<RulerTick> stepTicks(const DiagramViewport& view, const TextWidth& width)
{
    const double pixelsPerStep = kStepWidth * view.zoom();
    const double needed = width("255") + kLabelGap;
    int spacing = 1;
    for (const int candidate : {1, 2, 5, 10, 20, 50, 100, 200}) {
        spacing = candidate;
        if (candidate * pixelsPerStep >= needed)
            break;
    }
    return ticksEvery(view, spacing, [spacing](std::uint64_t k) {
        return std::to_string(k * static_cast<std::uint64_t>(spacing));
    });
}

// Tries durations in rising order and keeps the first whose ticks leave room for their labels.
// With steps of 250 ns, 4 pixels per step and labels 40 pixels wide, 50 pixels are needed: 2 µs is
// 8 steps or 32 pixels, 5 µs is 20 steps or 80 pixels, so ticks stand every 5 µs. When zoomed in,
// the spacing can be less than one step.
std::vector<RulerTick> timeTicks(const DiagramViewport& view, StepTime stepTime,
                                 const TextWidth& width)
{
    const double pixelsPerStep = kStepWidth * view.zoom();
    const auto perStep = static_cast<double>(stepTime.femtoseconds);
    // 1, 2, 5 times a power of ten femtoseconds: labels in whole units.
    std::uint64_t spacing = 1;
    // The bound keeps the arithmetic within 64 bits: the last decade tried is 10^18, so the
    // spacing reaches at most 5×10^18 and the final multiplication to 10^19 still fits.
    for (std::uint64_t decade = 1; decade <= kFemtosecondsMax / 10; decade *= 10) {
        bool found = false;
        for (const std::uint64_t factor : {1, 2, 5}) {
            spacing = decade * factor;
            const double steps = static_cast<double>(spacing) / perStep;
            // The time of the last tick that fits in the 256 steps; its label is measured along
            // with the first one after zero, since either may be the wider. With 20 steps to a
            // tick of 5 µs, 12 ticks fit and 60 µs is measured.
            const double lastTime = std::floor(kSteps / steps) * static_cast<double>(spacing);
            const double widest =
                std::max(width(rulerTimeText(spacing, spacing)),
                         width(rulerTimeText(static_cast<std::uint64_t>(lastTime), spacing)));
            if (steps * pixelsPerStep >= widest + kLabelGap) {
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    const double steps = static_cast<double>(spacing) / perStep;
    return ticksEvery(view, steps,
                      [spacing](std::uint64_t k) { return rulerTimeText(k * spacing, spacing); });
}

/// The pages in view, by index into the diagram's pages, with their top in view pixels.
struct PageInView {
    // The page's number as the diagram lists it, also the index into Planner's m_pageShown.
    int page = 0;
    double top = 0; ///< diagram y
};

std::vector<PageInView> pagesInView(const DiagramViewport& view)
{
    std::vector<PageInView> shown;
    const Diagram& diagram = view.diagram();
    for (const int page : diagram.pages) {
        // Dereferenced unchecked: every page in the diagram's list must have a top. The view
        // positions below serve only the test, and the top is stored in diagram units for the
        // callers to convert.
        const double top = *diagram.pageTop(page);
        const double viewTop = view.toViewY(top);
        const double viewBottom = view.toViewY(top + kPageHeight);
        if (viewBottom >= DiagramViewport::kRulerHeight && viewTop <= view.viewHeight())
            shown.push_back({page, top});
    }
    return shown;
}

Colour inkOf(DiagramStyle style)
{
    return style == DiagramStyle::Hold ? palette::kHold : palette::kSignal;
}

// Builds the layers of one plan from a single reading of the pages in view. It keeps references to
// the viewport and the width callback, so both must outlive it, and the viewport must not change
// between its calls or m_pages would no longer match.
class Planner {
public:
    Planner(const DiagramViewport& view, const TextWidth& width)
        : m_view(view), m_width(width), m_pages(pagesInView(view))
    {
        for (const PageInView& page : m_pages)
            m_pageShown[static_cast<std::size_t>(page.page)] = true;
    }

    // Lines are added grid first, then traces, then cursors, so that in painting order the signals
    // cover the grid and the cursors cover both.
    PlanLayer traces(const std::vector<RulerTick>& ticks, const DiagramCursors& cursors) const
    {
        PlanLayer layer;
        layer.clip = tracesArea(m_view);
        const Diagram& diagram = m_view.diagram();
        const double zoom = m_view.zoom();
        const double stretch = m_view.stretch();
        for (const DiagramRect& rect : diagram.rects) {
            // At least one pixel wide, so a lone held step never vanishes when zoomed out.
            const PlanBox box{m_view.toViewX(rect.x), m_view.toViewY(rect.y),
                              std::max(1.0, rect.width * zoom), rect.height * stretch};
            // Tested after the widening to one pixel, in view pixels, so what is kept matches what
            // would be painted.
            if (!overlaps(box, layer.clip))
                continue;
            layer.fills.push_back({box, rect.style == DiagramStyle::HeldSteps
                                            ? palette::kHeldSteps
                                            : palette::kFindingMark});
        }
        for (const PageInView& page : m_pages) {
            // Starts at lane 0, below the page's header, so the grid crosses the lanes and leaves
            // the header free. The cursors further down run the full height of the area instead.
            const double top = m_view.toViewY(Diagram::laneTop(page.top, 0));
            const double bottom = top + kLanes * kLaneHeight * stretch;
            for (const RulerTick& tick : ticks) {
                // Rounded down to a whole pixel by the same expression as the ruler's tick marks;
                // change one without the other and grid and ruler can drift a pixel apart.
                const double x = std::floor(m_view.stepViewX(0) + tick.step * kStepWidth * zoom);
                layer.lines.push_back({{{x, top}, {x, bottom}}, palette::kGrid});
            }
        }
        for (const DiagramPolyline& line : diagram.lines)
            addTrace(layer, line);
        const auto addCursor = [&](const std::optional<int>& step, Colour colour) {
            if (!step)
                return;
            const double x = std::floor(m_view.stepViewX(*step));
            layer.lines.push_back({{{x, layer.clip.y}, {x, layer.clip.bottom()}}, colour});
        };
        addCursor(cursors.first, palette::kCursorA);
        addCursor(cursors.second, palette::kCursorB);
        // The test on m_pageShown also makes the dereference of pageTop() below valid, since only
        // pages of the current diagram are set there. The frame is at least 4 pixels wide, twice
        // its line, so its two sides stay apart when a step shrinks below that.
        if (const std::optional<Cell>& marked = m_view.markedCell();
            marked && m_pageShown[static_cast<std::size_t>(marked->page)]) {
            const double top = Diagram::laneTop(*diagram.pageTop(marked->page), 0);
            layer.frames.push_back({{m_view.stepViewX(marked->step), m_view.toViewY(top),
                                     std::max(2 * kFrameWidth, kStepWidth * zoom),
                                     kLanes * kLaneHeight * stretch},
                                    palette::kMarkedFrame,
                                    kFrameWidth});
        }
        return layer;
    }

    // Across, positions are fixed pixels; down, they go through the viewport. The names therefore
    // follow vertical scrolling and stretching with their lanes but stay put when the traces
    // scroll sideways. The clip starts below the ruler, so a name scrolled up is cut there.
    PlanLayer labels() const
    {
        PlanLayer layer;
        const double column = DiagramViewport::kLabelColumn;
        layer.clip = {0, DiagramViewport::kRulerHeight, column,
                      static_cast<double>(m_view.tracesHeight())};
        layer.fills.push_back({layer.clip, palette::kBackground});
        layer.lines.push_back(
            {{{column - 1, layer.clip.y}, {column - 1, layer.clip.bottom()}}, palette::kRulerEdge});
        const double stretch = m_view.stretch();
        for (const PageInView& page : m_pages) {
            layer.texts.push_back({{4, m_view.toViewY(page.top), column - 6, kHeaderHeight * stretch},
                                   pageChoiceText(page.page),
                                   palette::kText,
                                   true,
                                   PlanAlign::Left});
            for (int lane = 0; lane < kLanes; ++lane)
                layer.texts.push_back({{2, m_view.toViewY(Diagram::laneTop(page.top, lane)),
                                        column - 8, kLaneHeight * stretch},
                                       laneName(lane),
                                       palette::kText,
                                       false,
                                       PlanAlign::Right});
        }
        return layer;
    }

    // Returns the corner above the label column, then the band above the traces, each with its own
    // clip so that ticks and cursor names scrolled left cannot run into the corner.
    std::vector<PlanLayer> ruler(const std::vector<RulerTick>& ticks, const RulerScale& scale,
                                 const DiagramCursors& cursors) const
    {
        const double height = DiagramViewport::kRulerHeight;
        const double column = DiagramViewport::kLabelColumn;
        PlanLayer corner;
        corner.clip = {0, 0, column, height};
        corner.fills.push_back({corner.clip, palette::kRuler});
        corner.lines.push_back({{{0, height - 1}, {column, height - 1}}, palette::kRulerEdge});
        corner.lines.push_back({{{column - 1, 0}, {column - 1, height}}, palette::kRulerEdge});
        corner.texts.push_back({{4, 0, column - 8, height},
                                rulerUnitText(scale.stepTime && scale.inTime),
                                palette::kStepNumber,
                                false,
                                PlanAlign::Left});

        PlanLayer band;
        band.clip = {column, 0, static_cast<double>(m_view.tracesWidth()), height};
        band.fills.push_back({band.clip, palette::kRuler});
        band.lines.push_back(
            {{{column, height - 1}, {band.clip.right(), height - 1}}, palette::kRulerEdge});
        // The cursors' names first: a tick's number they would overprint is left out.
        std::vector<PlanText> names;
        // True when the span from left to right comes within kNameGap of a name already placed. It
        // reads the list as it grows: empty for the first cursor, complete for the ticks' labels.
        const auto underName = [&](double left, double right) {
            return std::any_of(names.begin(), names.end(), [&](const PlanText& name) {
                return left < name.box.right() + kNameGap && name.box.x - kNameGap < right;
            });
        };
        const auto addCursor = [&](const std::optional<int>& step, const char* name,
                                   Colour colour) {
            if (!step)
                return;
            const double x = std::floor(m_view.stepViewX(*step));
            band.lines.push_back({{{x, 0}, {x, height}}, colour, 2});
            // Right of its line; left of it when the other name is there; else past that name.
            const double nameWidth = m_width(name) + 2;
            // With A at pixel 100 and names 10 pixels wide, A takes 103 to 113. B on the same step
            // would collide there and goes left, to 88. B at pixel 105 collides at 108 and again
            // at 93, so it goes past A, to 117. The last case may use names.back(), as a collision
            // means the list is not empty.
            double left = x + 3;
            if (underName(left, left + nameWidth))
                left = x - 2 - nameWidth;
            if (underName(left, left + nameWidth))
                left = names.back().box.right() + kNameGap + 1;
            names.push_back({{left, 0, nameWidth, height}, name, colour, true, PlanAlign::Left});
        };
        addCursor(cursors.first, "A", palette::kCursorA);
        addCursor(cursors.second, "B", palette::kCursorB);
        const double zoom = m_view.zoom();
        // Ticks are evenly spaced, so the first two give the distance for all. With a single tick
        // it is 0, and the label's box below falls back to the label's own width.
        const double spacing =
            ticks.size() > 1 ? (ticks[1].step - ticks[0].step) * kStepWidth * zoom : 0;
        for (const RulerTick& tick : ticks) {
            const double x = std::floor(m_view.stepViewX(0) + tick.step * kStepWidth * zoom);
            band.lines.push_back({{{x, height - 1 - kTickLength}, {x, height - 1}},
                                  palette::kStepNumber});
            // The tick's mark is already in the list at this point; only its label is skipped
            // under a cursor's name.
            const double labelWidth = m_width(tick.label);
            if (underName(x + 3, x + 3 + labelWidth))
                continue;
            band.texts.push_back({{x + 3, 0, std::max(spacing - kLabelGap, labelWidth),
                                   height - kTickLength + 2},
                                  tick.label,
                                  palette::kStepNumber,
                                  false,
                                  PlanAlign::Left});
        }
        band.texts.insert(band.texts.end(), names.begin(), names.end());
        return {corner, band};
    }

private:
    // Touching edges count as overlapping, so a box right at the border is kept and left to the
    // clip.
    static bool overlaps(const PlanBox& box, const PlanBox& clip)
    {
        return box.right() >= clip.x && box.x <= clip.right() && box.bottom() >= clip.y &&
               box.y <= clip.bottom();
    }

    // Adds the part of one trace that the view needs, or nothing. The lane is checked before the
    // page is used as an index, and the first point is read only once the list is known not to be
    // empty.
    void addTrace(PlanLayer& layer, const DiagramPolyline& line) const
    {
        if (line.lane < 0 || line.points.empty() ||
            !m_pageShown[static_cast<std::size_t>(line.page)])
            return;
        // A trace keeps to its own lane.
        const double top = m_view.toViewY(line.points.front().y - kLevelHeight);
        // The first point may be at the upper or the lower level, so the bounds reach one level
        // height both ways.
        const double bottom = m_view.toViewY(line.points.front().y + kLevelHeight);
        if (bottom < layer.clip.y || top > layer.clip.bottom())
            return;
        // The points in view and one more on each side, so the segments that
        // cross its edges are drawn; the points go left to right.
        const double firstX = m_view.toDiagramX(layer.clip.x);
        const double lastX = m_view.toDiagramX(layer.clip.right());
        // With points at 0, 40 and 80 and a view from 50 to 60, both searches stop at 80. Stepping
        // begin back to 40 and end past 80 keeps the one segment that crosses the view; without it
        // the trace would vanish at high zoom.
        const auto byX = [](const DiagramPoint& point, double x) { return point.x < x; };
        auto begin = std::lower_bound(line.points.begin(), line.points.end(), firstX, byX);
        auto end = std::lower_bound(begin, line.points.end(), lastX, byX);
        if (begin != line.points.begin())
            --begin;
        if (end != line.points.end())
            ++end;
        PlanLine trace;
        trace.colour = inkOf(line.style);
        trace.points.reserve(static_cast<std::size_t>(end - begin));
        for (auto point = begin; point != end; ++point)
            trace.points.push_back({m_view.toViewX(point->x), m_view.toViewY(point->y)});
        if (trace.points.size() >= 2)
            layer.lines.push_back(std::move(trace));
    }

    const DiagramViewport& m_view;
    const TextWidth& m_width;
    std::vector<PageInView> m_pages;
    // Indexed by page number and false until the constructor sets the pages in view.
    std::array<bool, kPages> m_pageShown{};
};

} // namespace

// Counts time only when it is both asked for and a step time is known. The corner's unit text in
// Planner::ruler() uses the same condition; the two must agree, or the labels would carry the
// wrong unit.
std::vector<RulerTick> rulerTicks(const DiagramViewport& view, const RulerScale& scale,
                                  const TextWidth& width)
{
    if (scale.inTime && scale.stepTime)
        return timeTicks(view, *scale.stepTime, width);
    return stepTicks(view, width);
}

PlanBox tracesArea(const DiagramViewport& view)
{
    return {DiagramViewport::kLabelColumn, DiagramViewport::kRulerHeight,
            static_cast<double>(view.tracesWidth()), static_cast<double>(view.tracesHeight())};
}

// The page list is copied, so a frame kept from an earlier paint can still be compared after the
// viewport has moved on.
DiagramFrame diagramFrame(const DiagramViewport& view)
{
    return {view.zoom(),      view.scrollX(),      view.scrollY(),
            view.viewWidth(), view.viewHeight(), view.diagram().pages};
}

PaintPlan planDiagramPaint(const DiagramViewport& view, const DiagramCursors& cursors,
                           const RulerScale& scale, const TextWidth& width)
{
    PaintPlan plan;
    plan.textSize = kWindowTextSize;
    PlanLayer background;
    background.clip = {0, 0, static_cast<double>(view.viewWidth()),
                       static_cast<double>(view.viewHeight())};
    background.fills.push_back({background.clip, palette::kBackground});
    plan.layers.push_back(std::move(background));

    // Computed once and passed to both the traces and the ruler, so grid and labels share one
    // spacing.
    const std::vector<RulerTick> ticks = rulerTicks(view, scale, width);
    const Planner planner(view, width);
    plan.layers.push_back(planner.traces(ticks, cursors));
    plan.layers.push_back(planner.labels());
    for (PlanLayer& layer : planner.ruler(ticks, scale, cursors))
        plan.layers.push_back(std::move(layer));
    return plan;
}

} // namespace vellaro
