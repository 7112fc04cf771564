// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The Chronogramme window's behaviour, whatever toolkit draws it.

#include "DiagramDriver.h"
#include "DiagramPaintPlan.h"
#include "DiagramViewport.h"
#include "JobListener.h"
#include "SheetFindings.h"
#include "StepTimeField.h"
#include "VcdWriter.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellaro {

class ChronogrammeView;

/// The files "Enregistrer le chronogramme…" writes.
enum class ChronogrammeFile { Vcd, Svg };

/// What the save dialog's answer asks for: an SVG when its second filter
/// (@p filterIndex 1, counting from 0) was chosen or @p path ends in ".svg", in
/// any case; a VCD otherwise.
ChronogrammeFile chosenFileKind(std::string_view path, int filterIndex);

/// The Chronogramme's rules: the conversion shown, the page chosen, the
/// findings and the step each points at, the hovered step, the cursors, the
/// step time, and the diagram's viewport and paint plan. A front end forwards
/// its widgets' events here (positions in pixels of the diagram's area) and
/// draws what its view is told; everything runs on the window's thread.
class ChronogrammeRules final : public DiagramDriver {
public:
    /// The step time the field starts with.
    static constexpr const char* kDefaultStepTime = vellaro::kDefaultStepTime;

    explicit ChronogrammeRules(ChronogrammeView& view);

    /// Shows @p outcome's image; @p findings are the sheet's, null when it could
    /// not be read again. The mark of the previous sheet's finding goes; the
    /// page chosen, the zoom and the cursors stay.
    void showConversion(const ConversionOutcome& outcome, const SheetFindings* findings);
    const std::optional<ConversionOutcome>& outcome() const { return m_outcome; }
    const SheetFindings& findings() const { return m_findings; }

    /// The page choice: 0..15, or kAllPages.
    void choosePage(int page);
    int shownPage() const { return m_page; }
    /// The finding at @p index in the list was chosen: its page is shown if
    /// need be, its step centred and framed, its details shown.
    void chooseFinding(std::size_t index);

    /// The pointer moved over the diagram's area, or left it.
    void pointerMoved(int x, int y) override;
    void pointerLeft() override;
    const std::optional<DiagramHit>& hovered() const { return m_hovered; }
    /// A click in the diagram's area: the first cursor, or with Shift the second.
    void clicked(int x, int y, bool shift) override;
    const DiagramCursors& cursors() const { return m_cursors; }

    /// A key meant for the diagram, wherever the window's focus is; false when
    /// it does nothing here.
    bool press(DiagramKey key) override;
    void wheel(int delta, bool control, bool shift, int pointerX) override;
    void resized(int width, int height) override;
    /// The scroll bars were moved to these offsets.
    void scrolled(int x, int y) override;

    /// The step time field's text, such as "250 ns" or "2,5 ms"; false when it is not a
    /// duration, and then, as when it is empty, time is left out.
    bool setStepTime(std::string_view text);
    const std::optional<StepTime>& stepTime() const { return m_stepTime; }
    /// Whether the field's text reads: a duration, or nothing (no time).
    bool stepTimeReadable() const { return m_unreadableStepTime.empty(); }
    /// Whether the ruler counts time rather than steps (while a step time is set).
    void setRulerInTime(bool inTime);
    bool rulerInTime() const { return m_rulerInTime; }

    const DiagramViewport& viewport() const override { return m_viewport; }
    PaintPlan paintPlan(const TextWidth& width) const override;

    /// Where the save dialog proposes to write: beside the image.
    std::string suggestedPath(ChronogrammeFile kind) const;
    /// The bytes the converter writes for this image with --vcd (at the step
    /// time set, 1 µs when none is) or --svg.
    std::string fileBytes(ChronogrammeFile kind) const;
    /// Whether there is something to save and the step time field reads; the
    /// reason it does not is shown in an error box naming the field. Asked
    /// before the save dialog, so no name is chosen for nothing.
    bool readyToSave();
    /// Writes the file, complete or not at all (refused as readyToSave()
    /// refuses); a failure is shown in an error box and leaves what was at
    /// @p path as it was.
    bool save(const std::string& path, ChronogrammeFile kind);

private:
    void rebuildDiagram();
    void showDetails(const std::optional<Cell>& cell);
    void showCursors();

    ChronogrammeView& m_view;
    std::optional<ConversionOutcome> m_outcome;
    SheetFindings m_findings;
    int m_page = kAllPages;
    DiagramViewport m_viewport;
    std::optional<DiagramHit> m_hovered;
    /// The lane the edge keys follow: the one last under the pointer.
    std::optional<DiagramHit> m_edgeLane;
    DiagramCursors m_cursors;
    std::optional<StepTime> m_stepTime = StepTime{};
    /// The step time field's text when it is not a duration; empty when it reads.
    std::string m_unreadableStepTime;
    bool m_rulerInTime = false;
};

} // namespace vellaro
