// SPDX-License-Identifier: MIT
#include "Diagram.h"

#include "ImageBuilder.h"
#include "SheetFindings.h"
#include "Words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <string>
#include <tuple>

namespace vellaro {

using namespace diagram;

namespace {

// The names people read; a VCD's wires keep theirs for the tools that load it.
const char* const kLaneNames[kLanes] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", words::kHold};

/// One page's bytes in step order, gathered once through the permutation.
using PageBytes = std::array<std::uint8_t, kSteps>;

bool bitAt(const PageBytes& bytes, int step, int lane)
{
    return (bytes[static_cast<std::size_t>(step)] >> lane) & 1;
}

// Appends the shapes of one page after another to a diagram whose page list and size
// buildDiagram() has set. Pages must be added from top to bottom in ascending number, because the
// edges are appended as they are met and edgeBeside() searches them by bisection.
class DiagramBuilder {
public:
    DiagramBuilder(const Image& dataprog, Diagram& diagram)
        : m_dataprog(dataprog), m_diagram(diagram)
    {
    }

    void addPage(int page, double top)
    {
        // The bytes must be gathered before the held runs and the lanes are laid out, since both
        // read m_bytes and not the image.
        for (int step = 0; step < kSteps; ++step)
            m_bytes[static_cast<std::size_t>(step)] =
                m_dataprog[static_cast<std::size_t>(cible(page, step))];
        addHeader(page, top);
        m_page = page;
        addHeldSteps(top);
        // Ascending lanes, each scanned by ascending step, leave the page's edges already sorted.
        for (int lane = 0; lane < kLanes; ++lane)
            addLane(page, lane, top);
    }

private:
    void addHeader(int page, double top)
    {
        const double middle = top + kHeaderHeight / 2;
        m_diagram.texts.push_back(
            {2, middle, words::pageHeading(page), DiagramStyle::PageTitle, TextAnchor::Start});
        const double lanesTop = Diagram::laneTop(top, 0);
        // With 256 steps and a label every 16, this gives 16 labels and grid lines, at steps 0 to
        // 240; the right edge gets none.
        for (int step = 0; step < kSteps; step += kStepLabelEvery) {
            const double x = m_diagram.stepX(step);
            m_diagram.texts.push_back(
                {x + 1, middle, std::to_string(step), DiagramStyle::StepNumber, TextAnchor::Start});
            DiagramPolyline grid;
            grid.points = {{x, lanesTop}, {x, lanesTop + kLanes * kLaneHeight}};
            grid.style = DiagramStyle::Grid;
            grid.page = page;
            // The grid goes in before the page's traces, which are therefore painted over it.
            m_diagram.lines.push_back(std::move(grid));
        }
        for (int lane = 0; lane < kLanes; ++lane)
            m_diagram.texts.push_back({kLabelWidth - 4,
                                       Diagram::laneTop(top, lane) + kLaneHeight / 2,
                                       kLaneNames[lane], DiagramStyle::LaneName, TextAnchor::End});
    }

    // One rectangle per run of held steps keeps the picture light to paint.
    void addHeldSteps(double top)
    {
        int step = 0;
        while (step < kSteps) {
            if (!bitAt(m_bytes, step, kHoldLane)) {
                ++step;
                continue;
            }
            // end stops one past the last held step, or at kSteps when the run reaches the page's
            // end. Held steps 5 to 7 give end 8, so the rectangle starts at x 40 + 5 * 4 = 60 and
            // is 3 * 4 = 12 wide.
            int end = step;
            while (end < kSteps && bitAt(m_bytes, end, kHoldLane))
                ++end;
            DiagramRect run;
            run.x = m_diagram.stepX(step);
            run.y = Diagram::laneTop(top, 0);
            run.width = (end - step) * kStepWidth;
            run.height = kLanes * kLaneHeight;
            run.style = DiagramStyle::HeldSteps;
            run.page = m_page;
            run.firstStep = step;
            run.steps = end - step;
            m_diagram.rects.push_back(run);
            step = end;
        }
    }

    void addLane(int page, int lane, double top)
    {
        // The low level lies 1.5 above the lane's bottom and the high level 7 above that, which
        // leaves 1.5 free at the top of the 10-unit lane, so traces of neighbouring lanes don't
        // touch.
        const double low = Diagram::laneTop(top, lane) + kLaneHeight - 1.5;
        const auto level = [low](bool high) { return high ? low - kLevelHeight : low; };
        DiagramPolyline trace;
        trace.style = lane == kHoldLane ? DiagramStyle::Hold : DiagramStyle::Signal;
        trace.page = page;
        trace.lane = lane;
        // The steps where the lane changes, as bits: random levels cost no
        // mispredicted branch per step.
        std::array<std::uint64_t, kSteps / 64> changed{};
        // Step 0 has no step before it in its page, so it never counts as a change and its bit
        // stays clear.
        for (int step = 1; step < kSteps; ++step)
            changed[static_cast<std::size_t>(step / 64)] |=
                std::uint64_t{bitAt(m_bytes, step, lane) != bitAt(m_bytes, step - 1, lane)}
                << (step % 64);
        std::size_t changes = 0;
        for (const std::uint64_t bits : changed)
            changes += static_cast<std::size_t>(std::popcount(bits));
        // Each change adds two points, and the trace has one more at each end: a lane that never
        // changes is a line of two points.
        trace.points.reserve(2 * changes + 2);
        bool value = bitAt(m_bytes, 0, lane);
        trace.points.push_back({m_diagram.stepX(0), level(value)});
        for (std::size_t word = 0; word < changed.size(); ++word) {
            // Clearing the lowest set bit each time visits the changes by ascending step, as both
            // the polyline and the edge list need. Bit 3 of word 1 is step 1 * 64 + 3 = 67.
            for (std::uint64_t bits = changed[word]; bits != 0; bits &= bits - 1) {
                const int step = static_cast<int>(word) * 64 + std::countr_zero(bits);
                const double x = m_diagram.stepX(step);
                // The old and the new level at the same x draw the vertical stroke of the change.
                trace.points.push_back({x, level(value)});
                // A set bit means the level differs from the step before, so flipping is enough
                // and the bytes need not be read again. The edge is recorded after the flip, so
                // rising tells the new level.
                value = !value;
                trace.points.push_back({x, level(value)});
                m_diagram.edges.push_back({page, lane, step, value});
            }
        }
        trace.points.push_back({m_diagram.stepX(kSteps), level(value)});
        m_diagram.lines.push_back(std::move(trace));
    }

    const Image& m_dataprog;
    PageBytes m_bytes{}; ///< the page being laid out
    int m_page = 0;      ///< and its number
    /// The cells marked already, by page then step: one mark each.
    Diagram& m_diagram;
};

} // namespace

std::optional<double> Diagram::pageTop(int page) const
{
    // The band depends on the position in the list and not on the page number: a page shown alone
    // starts at 0 whatever its number.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == page)
            return static_cast<double>(i) * kPageHeight;
    return std::nullopt;
}

std::optional<DiagramHit> Diagram::hitAt(double x, double y) const
{
    // The left edge belongs to step 0 and the right edge to no step. A negative y must be turned
    // away here, before the conversion to an unsigned band.
    if (x < stepX(0) || x >= stepX(kSteps) || y < 0)
        return std::nullopt;
    const auto band = static_cast<std::size_t>(y / kPageHeight);
    if (band >= pages.size())
        return std::nullopt;
    // For the point (51, 130), the band is 130 / 96 = 1, inBand is 130 - 96 - 12 = 22, hence lane
    // 2, and the step is (51 - 40) / 4, cut to 2. A point in the header gives a negative value and
    // one in the gap below the lanes gives 80 or more; both miss.
    const double inBand = y - static_cast<double>(band) * kPageHeight - kHeaderHeight;
    if (inBand < 0 || inBand >= kLanes * kLaneHeight)
        return std::nullopt;
    return DiagramHit{{pages[band], static_cast<int>((x - tracesLeft) / kStepWidth)},
                      static_cast<int>(inBand / kLaneHeight)};
}

std::optional<DiagramEdge> Diagram::edgeBeside(int page, int lane, int step, bool forward) const
{
    // The edges are sorted by page, lane and step.
    const auto before = [](const DiagramEdge& edge, const DiagramEdge& key) {
        return std::tie(edge.page, edge.lane, edge.step) < std::tie(key.page, key.lane, key.step);
    };
    // upper_bound passes over an edge at the step itself, while lower_bound stops on it and the
    // edge before is taken, so both directions leave out the given step. The key's rising flag
    // isn't compared.
    if (forward) {
        const auto next = std::upper_bound(
            edges.begin(), edges.end(), DiagramEdge{page, lane, step, false},
            [&](const DiagramEdge& key, const DiagramEdge& edge) { return before(key, edge); });
        // The neighbour in the sorted list may belong to another lane or page, which means this
        // lane has no further edge.
        if (next != edges.end() && next->page == page && next->lane == lane)
            return *next;
        return std::nullopt;
    }
    const auto at =
        std::lower_bound(edges.begin(), edges.end(), DiagramEdge{page, lane, step, false}, before);
    if (at != edges.begin() && std::prev(at)->page == page && std::prev(at)->lane == lane)
        return *std::prev(at);
    return std::nullopt;
}

Diagram buildDiagram(const Image& dataprog, const SheetFindings* findings, DiagramOptions options)
{
    Diagram diagram;
    // A page number out of range shows all the pages.
    if (options.onlyPage >= 0 && options.onlyPage < kPages)
        diagram.pages.push_back(options.onlyPage);
    else
        for (int page = 0; page < kPages; ++page)
            diagram.pages.push_back(page);
    diagram.width = diagram.stepX(kSteps) + kRightMargin;
    diagram.height = static_cast<double>(diagram.pages.size()) * kPageHeight;

    const std::size_t shown = diagram.pages.size();
    // Each page has 8 traces and 16 grid lines; its texts are one title, 8 lane names and 16 step
    // numbers.
    diagram.lines.reserve(shown * (kLanes + kSteps / kStepLabelEvery));
    diagram.texts.reserve(shown * (1 + kLanes + kSteps / kStepLabelEvery));
    std::size_t changes = 0;
    for (int page : diagram.pages)
        for (int step = 1; step < kSteps; ++step)
            changes += static_cast<std::size_t>(std::popcount(
                static_cast<unsigned>(dataprog[static_cast<std::size_t>(cible(page, step))] ^
                                      dataprog[static_cast<std::size_t>(cible(page, step - 1))])));
    diagram.edges.reserve(changes);
    DiagramBuilder builder(dataprog, diagram);
    for (std::size_t i = 0; i < diagram.pages.size(); ++i)
        builder.addPage(diagram.pages[i], static_cast<double>(i) * kPageHeight);
    // The marks come after every held run in the rectangles, so they are painted over them. They
    // also need the page list to find their bands.
    markFindings(diagram, findings);
    return diagram;
}

void markFindings(Diagram& diagram, const SheetFindings* findings)
{
    // Only the marks go; the held runs share this list and must stay.
    std::erase_if(diagram.rects,
                  [](const DiagramRect& rect) { return rect.style == DiagramStyle::FindingMark; });
    if (findings == nullptr)
        return;
    std::array<bool, kPages * kSteps> marked{};
    const auto mark = [&diagram, &marked](int page, int step) {
        // A page that isn't shown has no top, so its findings leave no mark.
        const std::optional<double> top = diagram.pageTop(page);
        bool& done = marked[static_cast<std::size_t>(page * kSteps + step)];
        if (!top || done)
            return;
        done = true;
        DiagramRect rect;
        rect.x = diagram.stepX(step);
        rect.y = Diagram::laneTop(*top, 0);
        rect.width = kStepWidth;
        rect.height = kLanes * kLaneHeight;
        rect.style = DiagramStyle::FindingMark;
        rect.page = page;
        rect.firstStep = step;
        diagram.rects.push_back(rect);
    };
    for (const Finding& finding : findings->listed) {
        // A step outside the page has no place in the drawing, and its index would fall on another
        // page's cell or outside the array.
        if (finding.step < 0 || finding.step >= kSteps)
            continue;
        if (finding.page >= 0)
            mark(finding.page, finding.step);
        else
            for (int page : diagram.pages)
                mark(page, finding.step);
    }
}

} // namespace vellaro
