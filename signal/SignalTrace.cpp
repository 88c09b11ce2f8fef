#include "TraceCurves.h"
#include "WindowReadings.h"

#include "app/MonitorP1.h"

// Drawing the selected line's signal in the trace view.

using namespace linesignal;

void TMonitor2::Button1Click(QObject*)
{
    const SignalChannel channel = chosenChannel(*this);
    toolkit::Bitmap& trace = Image5->canvas();
    eraseCurveOf(Image1->shownPicture(), TracedRow, channel, trace);
    drawSavedCurve(Planes, RowPlanes::kSourcePlanes, SelectedRow, channel, kInputCurve, trace);
    TracedRow = SelectedRow;
    drawGrid(trace);

    Image1->show();
    Image2->hide();
    Button1->setEnabled(false);
    Button1->hide();
    Button2->setEnabled(false);
    Button2->hide();
    Label16->setText(QStringLiteral("Исходное изображение"));
}

void TMonitor2::Button2Click(QObject*)
{
    Button1->setEnabled(true);
    Button1->show();
    // One step down and back, from code: no line selection runs, and at the
    // last position the step down is clamped away, leaving the selector at 550.
    ScrollBar1->setPosition(ScrollBar1->position() + 1);
    ScrollBar1->setPosition(ScrollBar1->position() - 1);

    const SignalChannel channel = chosenChannel(*this);
    toolkit::Bitmap& trace = Image5->canvas();
    eraseCurveOf(Image1->shownPicture(), TracedRow, channel, trace);
    eraseCurveOf(Image2->shownPicture(), TracedRow, channel, trace);
    drawSavedCurve(Planes, RowPlanes::kProcessedPlanes, SelectedRow, channel, kOutputCurve, trace);
    TracedRow = SelectedRow;
    drawGrid(trace);

    Image1->hide();
    Image2->show();
    Button2->setEnabled(false);
    Button2->hide();
    Label16->setText(QStringLiteral("Обработанное изображение"));
}

// A curve is always erased in the channel it was drawn in: a new channel
// starts from an empty trace view.
void TMonitor2::RadioButton1Click(QObject*)
{
    clearTraceView();
}

void TMonitor2::RadioButton2Click(QObject*)
{
    clearTraceView();
}

void TMonitor2::RadioButton3Click(QObject*)
{
    clearTraceView();
}

void TMonitor2::RadioButton4Click(QObject*)
{
    clearTraceView();
}
