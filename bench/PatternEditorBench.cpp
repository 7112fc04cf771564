// SPDX-License-Identifier: MIT
// The pattern editor's cost per keystroke: the model's edit, undo and
// whole-image operation with its image rebuilt, and the same through the Qt
// window with the diagram and the grid brought up to date and repainted, which
// must fit in one frame (16 ms).

#include "EditeurMotifs.h"
#include "PatternDiagramView.h"

#include "Pattern.h"
#include "PatternEditorView.h"
#include <QTableView>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace vellaro;

/// Busy cells: random values, one step in eight a hold.
StepTable busyCells()
{
    std::mt19937 random(1);
    StepTable cells{};
    for (auto& page : cells)
        for (auto& cell : page)
            cell = random() % 8 == 0 ? kHoldMarker : static_cast<std::uint8_t>(random() % 128);
    return cells;
}

void modelWholeImageOperationAndUndo(benchmark::State& state)
{
    Pattern pattern(busyCells());
    for (auto _ : state) {
        pattern.invert(CellRange::all());
        pattern.undo(); // keeps the history at one edit
        benchmark::DoNotOptimize(pattern.image());
    }
}
BENCHMARK(modelWholeImageOperationAndUndo)->Unit(benchmark::kMicrosecond);

void modelOneBitAndUndo(benchmark::State& state)
{
    Pattern pattern(busyCells());
    for (auto _ : state) {
        pattern.invert(CellRange::cell(7, 3, 128));
        pattern.undo();
        benchmark::DoNotOptimize(pattern.image());
    }
}
BENCHMARK(modelOneBitAndUndo)->Unit(benchmark::kMicrosecond);

class IdleHost final : public PatternEditorHost {
public:
    bool canConvert() const override { return true; }
    void convertSheet(const std::string&) override {}
    std::optional<std::string> sheetBeingConverted() const override { return std::nullopt; }
};

/// The editor window on busy cells, the whole of it painted into an image.
struct EditorFixture {
    IdleHost host;
    TEditeurMotifs window{nullptr, host};
    QImage target;

    EditorFixture()
    {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(1000, 700);
        window.show();
        window.rules().start(std::nullopt);
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(Pattern(busyCells()).copy(CellRange::all())));
        window.rules().run(PatternCommand::Paste);
        target = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
    }

    void repaint()
    {
        QPainter painter(&target);
        window.render(&painter);
    }
};

/// Argument 0: a key on the cursor's bit; 1: an operation on the whole image;
/// 2: that operation and its undo, each brought into view by @p seen.
template <class Seen> void editEachRound(benchmark::State& state, EditorFixture& editor, Seen seen)
{
    PatternEditorRules& rules = editor.window.rules();
    if (state.range(0) > 0)
        rules.run(PatternCommand::SelectAll);
    seen();
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            rules.keyPressed(PatternKey::Space, false);
            break;
        case 1:
            rules.run(PatternCommand::Invert);
            break;
        default: // two edits a round
            rules.run(PatternCommand::Invert);
            seen();
            rules.run(PatternCommand::Undo);
            break;
        }
        seen();
    }
}

// The edit, then the whole window painted again.
void editorEditAndRedraw(benchmark::State& state)
{
    EditorFixture editor;
    editEachRound(state, editor, [&editor] { editor.repaint(); });
}

// As a person sees it: the edit, then the window's own repaint of what changed
// (the dirty regions only, into its backing store).
void editorEditAndUpdate(benchmark::State& state)
{
    EditorFixture editor;
    editEachRound(state, editor, [] { QCoreApplication::processEvents(); });
}
BENCHMARK(editorEditAndUpdate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The repaint alone. Argument 0: the diagram; 1: the grid; 2: the whole window.
void editorRepaint(benchmark::State& state)
{
    EditorFixture editor;
    QWidget* part = state.range(0) == 0   ? static_cast<QWidget*>(editor.window.diagramView())
                    : state.range(0) == 1 ? static_cast<QWidget*>(editor.window.grid())
                                          : static_cast<QWidget*>(&editor.window);
    for (auto _ : state) {
        QPainter painter(&editor.target);
        part->render(&painter);
    }
}
BENCHMARK(editorRepaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK(editorEditAndRedraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
