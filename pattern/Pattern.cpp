// SPDX-License-Identifier: MIT
#include "Pattern.h"

#include "ImageBuilder.h"
#include "SheetImage.h"
#include "SheetReader.h"

#include <algorithm>

namespace vellaro {
namespace {

/// What the image of @p cells shows at (page, step): a hold shows the cell
/// before it (255 after a hold: every line high), 0 at step 0.
std::uint8_t shownIn(const StepTable& cells, int page, int step)
{
    const std::uint8_t cell = cells[page][step];
    if (cell != kHoldMarker)
        return cell & 0x7F;
    return step == 0 ? 0 : cells[page][step - 1] & 0x7F;
}

// The % operator takes the sign of the value, so -1 % 4 is -1 and becomes 3 here. The divisor must
// be above zero, which callers ensure before they call.
int positiveModulo(int value, int divisor)
{
    const int rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

} // namespace

// The marker is tested first because masking it would turn a hold into the plain value 127. A
// value such as 200 becomes 72.
std::uint8_t editorCell(std::uint8_t value)
{
    return value == kHoldMarker ? value : static_cast<std::uint8_t>(value & 0x7F);
}

Pattern::Pattern()
{
    rebuildImage();
}

// The cells are set without commit(), so the history stays empty and the pattern starts at
// revision 0, unmodified.
Pattern::Pattern(const StepTable& cells)
{
    for (int page = 0; page < kPages; ++page)
        for (int step = 0; step < kSteps; ++step)
            m_cells[page][step] = editorCell(cells[page][step]);
    rebuildImage();
}

std::uint8_t Pattern::byte(int page, int step) const
{
    return m_image[static_cast<std::size_t>(cible(page, step))];
}

// shown(), bit() and byte() read m_image, not m_cells, so whatever changes m_cells has to call
// this before the next read.
void Pattern::rebuildImage()
{
    m_image = imageOfTable(m_cells);
}

// Edits reach the cells through here; undo() and redo() replay what it recorded. When no cell
// differs it returns before touching the history, so an operation without effect keeps the
// redoable edits.
bool Pattern::commit(const StepTable& next)
{
    Edit edit{m_nextRevision, {}};
    for (int page = 0; page < kPages; ++page) {
        for (int step = 0; step < kSteps; ++step) {
            if (next[page][step] != m_cells[page][step]) {
                edit.changes.push_back({static_cast<std::uint16_t>(page),
                                        static_cast<std::uint16_t>(step), m_cells[page][step],
                                        next[page][step]});
            }
        }
    }
    if (edit.changes.empty())
        return false;
    // Revision numbers are not given out twice. Save at revision 2, undo, then edit again: the new
    // state is 3, so modified() stays true although the history is as long as it was when saved.
    ++m_nextRevision;
    m_history.resize(m_done); // a new edit drops what could have been redone
    m_history.push_back(std::move(edit));
    m_done = m_history.size();
    m_cells = next;
    rebuildImage();
    return true;
}

template <class Rule> bool Pattern::rewriteShown(const CellRange& range, Rule next)
{
    // Every new value is decided on the image as it was. A step whose value
    // stays keeps its form, unless it is a hold that would now show another
    // value, the step before it rewritten (a clock's edge, a frame's bit).
    StepTable cells = m_cells;
    for (int page = range.firstPage; page <= range.lastPage; ++page) {
        for (int step = range.firstStep; step <= range.lastStep; ++step) {
            const std::uint8_t before = shown(page, step);
            // The rules build their result with ~mask, which sets bits far above the seven
            // signals; masking drops them and also keeps a rule from producing the hold marker by
            // accident.
            const auto after = static_cast<std::uint8_t>(next(page, step, before) & 0x7F);
            // Steps run upwards so that the cell before is already final when a hold is checked.
            // With a 0 then a hold, a clock of period 2 writes 1 at the first step; the second
            // should still show 0, but its hold would now show 1, so a plain 0 is written.
            if (after != before || shownIn(cells, page, step) != after)
                cells[page][step] = after;
        }
    }
    return commit(cells);
}

bool Pattern::setBits(const CellRange& range, bool value)
{
    const unsigned mask = range.lineMask();
    return rewriteShown(range, [&](int, int, std::uint8_t shownValue) {
        return value ? shownValue | mask : shownValue & ~mask;
    });
}

bool Pattern::invert(const CellRange& range)
{
    const unsigned mask = range.lineMask();
    return rewriteShown(range,
                        [&](int, int, std::uint8_t shownValue) { return shownValue ^ mask; });
}

bool Pattern::clock(const CellRange& range, const ClockSettings& settings)
{
    // A period of at least 1 keeps the modulo below from dividing by zero. A high time of 0 gives
    // a line that stays low, one equal to the period a line that stays high.
    const int period = std::max(1, settings.period);
    const int high = std::clamp(settings.high, 0, period);
    const unsigned mask = range.lineMask();
    return rewriteShown(range, [&](int, int step, std::uint8_t shownValue) {
        // With period 4, high 2 and phase 1, the first step gives -1, which wraps to 3 and is low;
        // the next two give 0 and 1 and are high, then 2 and 3 are low.
        const bool level = positiveModulo(step - range.firstStep - settings.phase, period) < high;
        return level ? shownValue | mask : shownValue & ~mask;
    });
}

bool Pattern::counter(const CellRange& range, const CounterSettings& settings)
{
    const int stepsPerCount = std::max(1, settings.stepsPerCount);
    const unsigned mask = range.lineMask();
    const int modulus = 1 << range.lines();
    return rewriteShown(range, [&](int, int step, std::uint8_t shownValue) {
        const int counts = (step - range.firstStep) / stepsPerCount;
        // The modulo keeps the value within the bus, so shifting it up to the first line cannot
        // spill onto the lines above. On three lines, 6 counts up 6, 7, 0, 1, and 1 counts down 1,
        // 0, 7.
        const int value =
            positiveModulo(settings.start + (settings.down ? -counts : counts), modulus);
        return (shownValue & ~mask) | (static_cast<unsigned>(value) << range.firstLine);
    });
}

bool Pattern::shift(const CellRange& range, const ShiftSettings& settings)
{
    const int length = range.steps();
    const int distance = std::max(0, settings.steps);
    const unsigned mask = range.lineMask();
    return rewriteShown(range, [&](int page, int step, std::uint8_t shownValue) {
        const int offset = step - range.firstStep;
        // Each step looks up where its value comes from: a later step when moving left, an earlier
        // one when moving right. Over four steps moved right by 1, the first looks at -1 and takes
        // 0, or wraps to the last step when rotating.
        int from = settings.left ? offset + distance : offset - distance;
        if (settings.rotate)
            from = positiveModulo(from, length);
        // shown() still gives the image from before the edit, so a step already rewritten is not
        // moved a second time.
        const unsigned moved =
            from >= 0 && from < length ? shown(page, range.firstStep + from) & mask : 0u;
        return (shownValue & ~mask) | moved;
    });
}

bool Pattern::drive(int page, int firstStep, const Waveform& wave)
{
    if (wave.levels.empty())
        return false;
    // A wave of 10 steps starting at step 250 stops at 255, and its last four levels are left out.
    const int lastStep = std::min(kSteps - 1, firstStep + wave.steps() - 1);
    const CellRange range = CellRange::wholeSteps(page, page, firstStep, lastStep);
    return rewriteShown(range, [&](int, int step, std::uint8_t shownValue) {
        const std::uint8_t level = wave.levels[static_cast<std::size_t>(step - firstStep)];
        return (shownValue & ~wave.mask) | (level & wave.mask);
    });
}

StepTable Pattern::heldCells(const CellRange& range) const
{
    StepTable cells = m_cells;
    for (int page = range.firstPage; page <= range.lastPage; ++page) {
        for (int step = range.firstStep; step <= range.lastStep; ++step) {
            // The loop reads the cells it has just written. Holding steps 4 to 7 after a 9 at step
            // 3 gives hold, 9, hold, 9. The first step of the range is held whatever comes before
            // it.
            const bool afterHeld = step > range.firstStep && cells[page][step - 1] == kHoldMarker;
            // The hold before shows the cell before it; written plain, that value is held on.
            const std::uint8_t heldValue = step >= 2 ? cells[page][step - 2] & 0x7F : 0;
            cells[page][step] = afterHeld ? heldValue : kHoldMarker;
        }
    }
    return cells;
}

bool Pattern::setHold(const CellRange& range, bool hold)
{
    if (hold)
        return commit(heldCells(range));
    StepTable cells = m_cells;
    for (int page = range.firstPage; page <= range.lastPage; ++page)
        for (int step = range.firstStep; step <= range.lastStep; ++step)
            if (held(page, step))
                cells[page][step] = shown(page, step);
    return commit(cells);
}

bool Pattern::toggleHold(const CellRange& range)
{
    // A held range has markers only on every other step, so looking for a marker in each cell
    // would not recognise it. Comparing with the form that holding would give does.
    return setHold(range, heldCells(range) != m_cells);
}

std::string Pattern::copy(const CellRange& range) const
{
    std::string text;
    for (int step = range.firstStep; step <= range.lastStep; ++step) {
        for (int page = range.firstPage; page <= range.lastPage; ++page) {
            if (page > range.firstPage)
                text += '\t';
            text += held(page, step) ? std::string("*") : std::to_string(cell(page, step));
        }
        text += "\r\n";
    }
    return text;
}

std::string Pattern::cut(const CellRange& range)
{
    // The text must be taken before the bits are cleared. It holds the whole cells, even where the
    // range selects only some lines, while the clearing touches those lines alone.
    std::string text = copy(range);
    setBits(range, false);
    return text;
}

bool Pattern::paste(int page, int step, std::string_view text, PasteExtent* extent)
{
    StepTable cells = m_cells;
    PasteExtent placed;
    std::string field;
    int row = step;
    std::size_t lineStart = 0;
    // A final line end adds no row, since the next start is then the end of the text. A blank line
    // in the middle does take up a step and leaves its cells alone.
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lineStart = lineEnd + 1;
        if (row >= kSteps) {
            ++placed.stepsLeftOut;
            continue;
        }
        ++placed.steps;
        const auto fields = static_cast<int>(std::count(line.begin(), line.end(), '\t')) + 1;
        // Five fields pasted at page 14 give 14 + 5 - 16 = 3 pages left out. The widest placed row
        // counts, and starting from 0 keeps rows that fit from giving a negative number.
        placed.pagesLeftOut = std::max(placed.pagesLeftOut, page + fields - kPages);
        int column = page;
        std::size_t fieldStart = 0;
        while (column < kPages) {
            const std::size_t tab = line.find('\t', fieldStart);
            const std::size_t fieldEnd = tab == std::string_view::npos ? line.size() : tab;
            field.assign(line.substr(fieldStart, fieldEnd - fieldStart));
            // A field on its own, so an empty one is not read from the next as a sheet would.
            if (field.find_first_not_of(" ") != std::string::npos)
                cells[column][row] = editorCell(fieldValue(field.c_str()));
            if (tab == std::string_view::npos)
                break;
            fieldStart = tab + 1;
            ++column;
        }
        ++row;
    }
    // The extent is filled in even when the paste changes no cell and the result is false.
    if (extent != nullptr)
        *extent = placed;
    return commit(cells);
}

bool Pattern::replaceAll(const StepTable& cells)
{
    StepTable next;
    for (int page = 0; page < kPages; ++page)
        for (int step = 0; step < kSteps; ++step)
            next[page][step] = editorCell(cells[page][step]);
    return commit(next);
}

bool Pattern::undo()
{
    if (!canUndo())
        return false;
    // The edit stays in the history and only m_done moves back, which is what lets redo() find it.
    // Its old values fit because edits are undone in the reverse of the order they were made.
    const Edit& edit = m_history[--m_done];
    for (const Change& change : edit.changes)
        m_cells[change.page][change.step] = change.before;
    rebuildImage();
    return true;
}

bool Pattern::redo()
{
    if (!canRedo())
        return false;
    // m_done is the index of the first undone edit, so it is read before it is advanced.
    const Edit& edit = m_history[m_done++];
    for (const Change& change : edit.changes)
        m_cells[change.page][change.step] = change.after;
    rebuildImage();
    return true;
}

} // namespace vellaro
