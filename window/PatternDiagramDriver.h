// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The pattern editor's diagram area, whatever toolkit paints it.

#include "CellRange.h"
#include "DiagramDriver.h"
#include "PatternEditorView.h"
#include "SheetFindings.h"
#include "StepTable.h"

#include <optional>
#include <vector>

namespace vellaro {

class PatternEditorRules;

/// The editor's diagram: the image drawn as the Chronogramme draws it, the
/// findings marked, the selection shaded and the cursor framed, every page or
/// one; the pointer's presses, drags and hovering go to the editor's rules.
/// A front end's diagram widget paints its plan and hands it its events,
/// positions in pixels of the area, as for the Chronogramme.
class PatternDiagramDriver final : public DiagramDriver {
public:
    explicit PatternDiagramDriver(PatternEditorRules& rules);

    /// What the rules showed: the diagram is built again only when the image
    /// changed; the cursor is brought into sight, and with one page shown, the
    /// cursor's page is the one shown.
    void showPattern(const Pattern& pattern, const PatternCursor& cursor,
                     const std::optional<CellRange>& selection);
    void showFindings(const std::vector<Finding>& findings);
    /// 0..15 to show that page alone, or kAllPages.
    void choosePage(int page);
    int shownPage() const { return m_page; }

    /// The cell under a point of the area; none outside the traces.
    std::optional<PatternCursor> cellAt(int x, int y) const;

    const DiagramViewport& viewport() const override { return m_viewport; }
    PaintPlan paintPlan(const TextWidth& width) const override;
    void resized(int width, int height) override;
    void scrolled(int x, int y) override;
    void wheel(int delta, bool control, bool shift, int pointerX) override;
    bool press(DiagramKey key) override;
    void pointerMoved(int x, int y) override;
    void pointerLeft() override;
    void clicked(int x, int y, bool shift) override;
    void dragged(int x, int y) override;
    void released() override;
    void doubleClicked(int x, int y) override;

private:
    void rebuild();
    void revealCursor();

    PatternEditorRules& m_rules;
    DiagramViewport m_viewport;
    std::optional<Image> m_image;
    SheetFindings m_findings;
    PatternCursor m_cursor;
    std::optional<CellRange> m_selection;
    int m_page = kAllPages;
};

} // namespace vellaro
