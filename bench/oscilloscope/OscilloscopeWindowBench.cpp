// The oscilloscope window redrawing within one frame (16 ms at 60 Hz) on a
// 720 x 576 picture and its processed copy: as the pointer moves over the
// line's signal (the readout and the pointer's marks), and as a new row is
// traced (the workbench's state taken over, every measurement made again and
// every plot drawn anew at the window's size), and as a run or a capture
// gives a new processed picture (the pictures measured again as well). And
// what the window adds to the program's start, where it is made hidden.
#include "app/MonitorP1.h"
#include "oscilloscope/OscilloscopeWindow.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

toolkit::Bitmap noisyPicture()
{
    toolkit::Bitmap picture(720, 576);
    unsigned noise = 1;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = static_cast<int>((noise >> 16) % 9) - 4;
            picture.setPixel(x, y, toolkit::rgb(x / 3 + grain, y / 3 + grain, (x + y) / 6 + grain));
        }
    return picture;
}

// The workbench with a traced row, its processed picture, and the
// oscilloscope open at the size it opens at.
class Bench {
public:
    Bench()
    {
        Oscilloscope = new TOscilloscope;
        window.Panel4->show();
        window.Panel5->show();
        window.Panel6->show();
        window.show();
        window.Image1->setPicture(noisyPicture());
        window.Image2->setPicture(noisyPicture());
        trace(300);
        window.OscilloscopeItemClick(nullptr);
        Oscilloscope->resize(1240, 820);
        QApplication::processEvents();
        Oscilloscope->repaint();
    }
    ~Bench()
    {
        delete Oscilloscope;
        Oscilloscope = nullptr;
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void trace(int row)
    {
        window.ScrollBar1->setPosition(row);
        int announced = row;
        window.ScrollBar1Scroll(window.ScrollBar1, toolkit::scEndScroll, announced);
        window.Button1Click(window.Button1);
    }

    TMonitor2 window;
};

void PointerMoveOverTheLineSignal(benchmark::State& state)
{
    Bench bench;
    oscilloscope::LineSignalPlot& plot = *Oscilloscope->LinePlot;
    int column = 100;
    for (auto _ : state) {
        column = column == 100 ? 500 : 100;
        const QPointF at = plot.positionOf({column, 0});
        QMouseEvent move(QEvent::MouseMove, at, plot.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&plot, &move);
        plot.repaint();
        Oscilloscope->PointerReadout->repaint();
    }
}
BENCHMARK(PointerMoveOverTheLineSignal)->Unit(benchmark::kMillisecond);

void NewRowTraced(benchmark::State& state)
{
    Bench bench;
    int row = 300;
    for (auto _ : state) {
        row = row == 300 ? 301 : 300;
        bench.trace(row);
        Oscilloscope->repaint();
    }
}
BENCHMARK(NewRowTraced)->Unit(benchmark::kMillisecond);

void NewProcessedPicture(benchmark::State& state)
{
    Bench bench;
    const toolkit::Bitmap pictures[] = {noisyPicture(), toolkit::Bitmap(720, 576, toolkit::rgb(90, 100, 110))};
    int shown = 0;
    for (auto _ : state) {
        shown = 1 - shown;
        bench.window.Image2->setPicture(pictures[shown]);
        emit bench.window.workbenchChanged();
        Oscilloscope->repaint();
    }
}
BENCHMARK(NewProcessedPicture)->Unit(benchmark::kMillisecond);

void MadeAtStart(benchmark::State& state)
{
    for (auto _ : state) {
        TOscilloscope window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(MadeAtStart)->Unit(benchmark::kMillisecond);

}  // namespace
