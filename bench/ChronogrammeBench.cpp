// Redrawing the Chronogramme's diagram at every zoom, as its paint event does,
// into an image of the window's default size.

#include "BusyImage.h"
#include "Diagram.h"
#include "DiagramView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Argument: the zoom in hundredths.
void redraw(benchmark::State& state)
{
    vellaro::DiagramView view;
    view.resize(1000, 480);
    view.setDiagram(vellaro::buildDiagram(vellaro::bench::busyImage()));
    view.setZoom(static_cast<double>(state.range(0)) / 100);
    view.showCell({8, 128});
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        view.paintDiagram(painter, target.rect());
    }
}
BENCHMARK(redraw)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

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
