// SPDX-License-Identifier: MIT
// Redrawing the Chronogramme's diagram at every zoom, as its paint event does,
// into an image of the diagram area's size in the window's default size.

#include "BusyImage.h"
#include "Chronogramme.h"
#include "DiagramView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Argument: the zoom in hundredths.
void redraw(benchmark::State& state)
{
    vellaro::TChronogramme window;
    window.resize(1000, 680);
    window.show();
    vellaro::ConversionOutcome outcome;
    outcome.dataprog = vellaro::bench::busyImage();
    window.showConversion(outcome, std::nullopt);
    vellaro::ChronogrammeRules& rules = window.rules();
    const double zoom = static_cast<double>(state.range(0)) / 100;
    // From fitted, zoom steps the way the keys do until near the zoom asked for.
    while (rules.viewport().zoom() * vellaro::DiagramViewport::kZoomStep <= zoom)
        rules.press(vellaro::DiagramKey::ZoomIn);
    while (rules.viewport().zoom() / vellaro::DiagramViewport::kZoomStep >= zoom)
        rules.press(vellaro::DiagramKey::ZoomOut);
    rules.scrolled(rules.viewport().maxScrollX() / 2, rules.viewport().maxScrollY() / 2);
    vellaro::DiagramView* view = window.diagramView();
    QImage target(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        view->paintDiagram(painter);
    }
    state.counters["zoom"] = rules.viewport().zoom();
}
BENCHMARK(redraw)->Arg(10)->Arg(100)->Arg(400)->Arg(1600)->Arg(3200)->Unit(benchmark::kMillisecond);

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
