// The line signal handlers of the main window at work on a 720 x 551 picture:
// a line selection (restore, save, mark) within 0.2 ms, a trace (erase, draw,
// grid) within 0.5 ms, a pointer-move readout within 50 us.
#include "app/MonitorP1.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

toolkit::Bitmap rampPicture()
{
    toolkit::Bitmap picture(720, 551);
    for (int y = 0; y < 551; ++y)
        for (int x = 0; x < 720; ++x)
            picture.setPixel(x, y, toolkit::rgb(x + y, 2 * x + y, 3 * x + y));
    return picture;
}

// The main window showing a picture, its processed copy and a selected row.
class Workbench {
public:
    Workbench()
    {
        window.Panel4->show();
        window.Panel5->show();
        window.Panel6->show();
        window.show();
        window.Image1->setPicture(rampPicture());
        window.Image2->setPicture(rampPicture());
        select(300);
        QApplication::processEvents();
    }

    void select(int row)
    {
        window.ScrollBar1->setPosition(row);
        int announced = row;
        window.ScrollBar1Scroll(window.ScrollBar1, toolkit::scEndScroll, announced);
    }

    TMonitor2 window;
};

void LineSelection(benchmark::State& state)
{
    Workbench bench;
    int row = 300;
    for (auto _ : state) {
        row = row == 300 ? 301 : 300;
        bench.select(row);
    }
}
BENCHMARK(LineSelection)->Unit(benchmark::kMicrosecond);

void InputSignalTrace(benchmark::State& state)
{
    Workbench bench;
    for (auto _ : state)
        bench.window.Button1Click(bench.window.Button1);
}
BENCHMARK(InputSignalTrace)->Unit(benchmark::kMicrosecond);

void OutputSignalTrace(benchmark::State& state)
{
    Workbench bench;
    for (auto _ : state)
        bench.window.Button2Click(bench.window.Button2);
}
BENCHMARK(OutputSignalTrace)->Unit(benchmark::kMicrosecond);

void PointerMoveReadout(benchmark::State& state)
{
    Workbench bench;
    int x = 0;
    for (auto _ : state) {
        x = (x + 1) % 720;
        bench.window.Image1MouseMove(bench.window.Image1, x, 200);
    }
}
BENCHMARK(PointerMoveReadout)->Unit(benchmark::kMicrosecond);

// The same readout as a move event delivered to the view.
void PointerMoveEventOverTheSourceView(benchmark::State& state)
{
    Workbench bench;
    int x = 0;
    for (auto _ : state) {
        x = (x + 1) % 720;
        const QPointF at(x, 200);
        QMouseEvent move(QEvent::MouseMove, at, bench.window.Image1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bench.window.Image1, &move);
    }
}
BENCHMARK(PointerMoveEventOverTheSourceView)->Unit(benchmark::kMicrosecond);

}  // namespace
