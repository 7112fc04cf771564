// SPDX-License-Identifier: MIT
#include "ChronogrammeRules.h"

#include "ChronogrammeTexts.h"
#include "ChronogrammeView.h"
#include "DiagramSvg.h"
#include "FindingPlace.h"
#include "Messages.h"
#include "OutputClash.h"
#include "PathParts.h"
#include "StepTimeField.h"
#include "WholeFile.h"

#include <algorithm>

namespace vellaro {

// Keeps the state behind the diagram and tells the view what to show again. showConversion stores
// an outcome and its findings, and rebuildDiagram lays out the chosen page in m_viewport. Pointer,
// key and scroll events then change the viewport, the cursors or the hovered step, and the view is
// told. Before the first showConversion there is no outcome, so clicks place no cursor and saving
// is refused. paintPlan and fileBytes work from the current state whenever they are called.
ChronogrammeRules::ChronogrammeRules(ChronogrammeView& view) : m_view(view) {}

void ChronogrammeRules::showConversion(const ConversionOutcome& outcome,
                                       const SheetFindings* findings)
{
    m_outcome = outcome;
    // A null pointer becomes an empty list here, but findingsTitle still gets the pointer itself,
    // so the title can tell an unreadable sheet from one without findings.
    m_findings = findings != nullptr ? *findings : SheetFindings{};
    m_viewport.clearMark(); // it pointed at the previous sheet's finding
    m_view.showImageCaption(imageCaption(outcome));
    m_view.showFindings(findingsTitle(findings), m_findings.listed);
    rebuildDiagram();
    showCursors();
}

ChronogrammeFile chosenFileKind(std::string_view path, int filterIndex)
{
    // Lowers ASCII letters only, whatever the locale. The wanted side is already lower case, so
    // only the path's characters go through it.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const std::string_view svg = ".svg";
    const bool namedSvg =
        path.size() >= svg.size() &&
        std::equal(svg.begin(), svg.end(), path.end() - svg.size(),
                   [&](char wanted, char given) { return wanted == lower(given); });
    // Either sign is enough: "a.SVG" with filter 0 gives an SVG, and so does "a.vcd" with filter
    // 1.
    return filterIndex == 1 || namedSvg ? ChronogrammeFile::Svg : ChronogrammeFile::Vcd;
}

void ChronogrammeRules::rebuildDiagram()
{
    // A page chosen before any conversion stays in m_page and is applied once showConversion calls
    // this.
    if (!m_outcome)
        return;
    DiagramOptions options;
    options.onlyPage = m_page;
    m_viewport.setDiagram(buildDiagram(m_outcome->dataprog, &m_findings, options));
    // Both hits describe the diagram just replaced. Without m_edgeLane the edge keys do nothing
    // until the pointer is over a lane again.
    m_hovered.reset();
    m_edgeLane.reset();
    m_view.showStepDetails({});
    m_view.showDiagram();
}

void ChronogrammeRules::choosePage(int page)
{
    // A number outside the pages, such as -1, falls back to all pages.
    m_page = page >= 0 && page < kPages ? page : kAllPages;
    rebuildDiagram();
}

void ChronogrammeRules::chooseFinding(std::size_t index)
{
    if (index >= m_findings.listed.size())
        return;
    const std::optional<FindingPlace> place = findingPlace(m_findings.listed[index], m_page);
    if (!place)
        return; // the header or the file as a whole: no step to show
    // The page changes before the step is shown, because rebuildDiagram replaces the viewport's
    // diagram and empties the step details that the calls below fill in.
    if (place->pageChoice != m_page) {
        m_page = place->pageChoice;
        m_view.showPageChoice(m_page);
        rebuildDiagram();
    }
    m_viewport.showCell(place->cell);
    showDetails(place->cell);
    m_view.showDiagram();
}

void ChronogrammeRules::showDetails(const std::optional<Cell>& cell)
{
    if (!cell || !m_outcome) {
        m_view.showStepDetails({});
        return;
    }
    m_view.showStepDetails(stepText(m_outcome->dataprog, m_findings, cell->page, cell->step));
}

void ChronogrammeRules::pointerMoved(int x, int y)
{
    const std::optional<DiagramHit> hit = m_viewport.hitAt(x, y);
    // Moves within the same hit stop here, so the details text is not rebuilt for every pixel.
    if (hit == m_hovered)
        return;
    m_hovered = hit;
    // Unlike m_hovered, m_edgeLane is kept when the pointer leaves the lanes, so the edge keys
    // still know which lane to follow.
    if (hit)
        m_edgeLane = hit;
    showDetails(hit ? std::optional<Cell>(hit->cell) : std::nullopt);
}

void ChronogrammeRules::pointerLeft()
{
    if (!m_hovered)
        return;
    m_hovered.reset();
    showDetails(std::nullopt);
}

void ChronogrammeRules::clicked(int x, int y, bool shift)
{
    (void)y; // a cursor stands across every page
    const std::optional<int> step = m_viewport.stepAt(x);
    if (!step || !m_outcome)
        return;
    (shift ? m_cursors.second : m_cursors.first) = *step;
    showCursors();
    m_view.showDiagram();
}

void ChronogrammeRules::showCursors()
{
    // Stays empty when no step time is set; cursorsText then gives the distance in steps only.
    std::optional<std::uint64_t> femtoseconds;
    if (m_stepTime)
        femtoseconds = m_stepTime->femtoseconds;
    m_view.showCursors(cursorsText(m_cursors.first, m_cursors.second, femtoseconds));
}

bool ChronogrammeRules::press(DiagramKey key)
{
    if (key == DiagramKey::NextEdge || key == DiagramKey::PreviousEdge) {
        if (!m_edgeLane)
            return false;
        const bool forward = key == DiagramKey::NextEdge;
        // From the first cursor, else from the step last under the pointer.
        const int from = m_cursors.first.value_or(m_edgeLane->cell.step);
        // With the first cursor on step 12, the search starts from 12 even if the pointer was last
        // over step 40; without that cursor it starts from 40.
        const std::optional<DiagramEdge> edge =
            m_viewport.diagram().edgeBeside(m_edgeLane->cell.page, m_edgeLane->lane, from, forward);
        if (!edge)
            return false;
        // Moving the first cursor makes the next key press go on from this edge.
        m_cursors.first = edge->step;
        m_viewport.revealStep(edge->step);
        showCursors();
        m_view.showDiagram();
        return true;
    }
    // The other keys belong to the viewport; when it refuses one, nothing is redrawn and the
    // caller learns the key was not used.
    if (!m_viewport.press(key))
        return false;
    m_view.showDiagram();
    return true;
}

void ChronogrammeRules::wheel(int delta, bool control, bool shift, int pointerX)
{
    m_viewport.wheel(delta, control, shift, pointerX);
    m_view.showDiagram();
}

void ChronogrammeRules::resized(int width, int height)
{
    m_viewport.setViewSize(width, height);
    m_view.showDiagram();
}

void ChronogrammeRules::scrolled(int x, int y)
{
    m_viewport.scrollTo(x, y);
    m_view.showDiagram();
}

bool ChronogrammeRules::setStepTime(std::string_view text)
{
    StepTimeField field = readStepTimeField(text);
    // An empty field and an unreadable one both leave no step time. m_unreadableStepTime tells
    // them apart, and readyToSave refuses only the second.
    m_stepTime = field.stepTime;
    m_unreadableStepTime = std::move(field.unreadable);
    showCursors();
    m_view.showDiagram();
    return stepTimeReadable();
}

void ChronogrammeRules::setRulerInTime(bool inTime)
{
    m_rulerInTime = inTime;
    m_view.showDiagram();
}

PaintPlan ChronogrammeRules::paintPlan(const TextWidth& width) const
{
    return planDiagramPaint(m_viewport, m_cursors, {m_stepTime, m_rulerInTime}, width);
}

std::string ChronogrammeRules::suggestedPath(ChronogrammeFile kind) const
{
    if (!m_outcome)
        return {};
    return withExtension(m_outcome->imagePath, kind == ChronogrammeFile::Svg ? ".svg" : ".vcd");
}

std::string ChronogrammeRules::fileBytes(ChronogrammeFile kind) const
{
    if (!m_outcome)
        return {};
    if (kind == ChronogrammeFile::Vcd)
        return imageVcd(m_outcome->dataprog, m_stepTime.value_or(StepTime{}));
    // Built afresh without m_page, so the page on screen does not limit what is written; cursors
    // and zoom are not passed either.
    return diagramSvg(buildDiagram(m_outcome->dataprog, &m_findings), stemOf(m_outcome->imagePath));
}

bool ChronogrammeRules::readyToSave()
{
    if (!m_outcome)
        return false;
    // What the field says is what the user means the file to hold: a time it
    // cannot read is not replaced by the default behind their back.
    if (!stepTimeReadable()) {
        m_view.showError(unreadableStepTimeMessage(m_unreadableStepTime), kNotSavedCaption);
        return false;
    }
    return true;
}

bool ChronogrammeRules::save(const std::string& path, ChronogrammeFile kind)
{
    // Checked again here, since the step time may have changed after the save dialog was allowed
    // to open.
    if (!readyToSave())
        return false;
    // Never over the sheet or the image this diagram was made from.
    if (const std::optional<OutputClash> clash =
            findOutputClash({path}, {m_outcome->sheetPath, m_outcome->imagePath})) {
        m_view.showError(outputClashMessage(*clash), messages::kWriteCaption);
        return false;
    }
    if (!writeWholeFile(path, fileBytes(kind))) {
        m_view.showError(messages::kCannotWriteImage + path, messages::kWriteCaption);
        return false;
    }
    return true;
}

} // namespace vellaro
