#include "MonitorP1.h"

#include "signal/TraceCurves.h"
#include "signal/rules/Distance.h"

// Line selection, the signal trace and the pointer readouts: the window's
// controls around what signal/ draws and measures.

using namespace line_signal;

namespace {

void offer(QPushButton* signalButton)
{
    signalButton->setEnabled(true);
    signalButton->show();
}

}  // namespace

line_signal::SignalChannel TMonitor2::chosenChannel() const
{
    if (RadioButton2->isChecked())
        return SignalChannel::red;
    if (RadioButton3->isChecked())
        return SignalChannel::green;
    if (RadioButton4->isChecked())
        return SignalChannel::blue;
    return SignalChannel::luminance;
}

void TMonitor2::clearTraceView()
{
    line_signal::clearTraceView(Image5->canvas());
    lineTraced_ = false;
    outputTraced_ = false;
    shownCurves_ = {};
    emit workbenchChanged();
}

// --- Line selection.

// Runs on every notification of a gesture, the closing one included, and
// reads the selector's stored position: during a gesture that is still the
// position before the step, so the marker reaches the final row with the
// notification that ends the gesture.
void TMonitor2::ScrollBar1Scroll(QObject*, toolkit::TScrollCode, int&)
{
    if (ProcessCount == 1)
        offer(Button2);
    LinePosition = ScrollBar1->position();
    Label9->setText(QString::number(LinePosition));
    SelectedRow = LinePosition;

    // The old marker goes first, so that a row marked already is saved with
    // its true colours again, never with the marker's black.
    Marker.restoreIn(*Image1, MarkedView::source);
    Marker.restoreIn(*Image2, MarkedView::processed);
    Marker.drawOver(SelectedRow, Image1->pictureBitmap(), Image2->pictureBitmap());

    if (ProcessCount == 0)
        offer(Button1);
}

// --- Signal trace.

void TMonitor2::Button1Click(QObject*)
{
    const SignalChannel channel = chosenChannel();
    toolkit::Bitmap& trace = Image5->canvas();
    eraseCurveOf(Image1->shownPicture(), TracedRow, channel, trace);
    drawSavedCurve(Planes, line_signal::RowPlanes::kSourcePlanes, SelectedRow, channel, kInputCurve, trace);
    // An output curve drawn before stays, but is this row's only if the row is.
    outputTraced_ = outputTraced_ && TracedRow == SelectedRow;
    shownCurves_ = {.input = true, .output = shownCurves_.output && TracedRow == SelectedRow};
    lineTraced_ = true;
    TracedRow = SelectedRow;
    drawGrid(trace);

    Image1->show();
    Image2->hide();
    Button1->setEnabled(false);
    Button1->hide();
    Button2->setEnabled(false);
    Button2->hide();
    Label16->setText(QStringLiteral("Исходное изображение"));
    emit workbenchChanged();
}

void TMonitor2::Button2Click(QObject*)
{
    Button1->setEnabled(true);
    Button1->show();
    // One step down and back, from code: no line selection runs, and at the
    // last position the step down is clamped away, leaving the selector at 550.
    ScrollBar1->setPosition(ScrollBar1->position() + 1);
    ScrollBar1->setPosition(ScrollBar1->position() - 1);

    const SignalChannel channel = chosenChannel();
    toolkit::Bitmap& trace = Image5->canvas();
    eraseCurveOf(Image1->shownPicture(), TracedRow, channel, trace);
    eraseCurveOf(Image2->shownPicture(), TracedRow, channel, trace);
    drawSavedCurve(Planes, line_signal::RowPlanes::kProcessedPlanes, SelectedRow, channel, kOutputCurve, trace);
    lineTraced_ = true;
    outputTraced_ = true;
    // The erase pass took the earlier input curve away.
    shownCurves_ = {.input = false, .output = true};
    TracedRow = SelectedRow;
    drawGrid(trace);

    Image1->hide();
    Image2->show();
    Button2->setEnabled(false);
    Button2->hide();
    Label16->setText(QStringLiteral("Обработанное изображение"));
    emit workbenchChanged();
}

// A curve is always erased in the channel it was drawn in: a new channel
// starts from an empty trace view.
void TMonitor2::RadioButton1Click(QObject*) { clearTraceView(); }

void TMonitor2::RadioButton2Click(QObject*) { clearTraceView(); }

void TMonitor2::RadioButton3Click(QObject*) { clearTraceView(); }

void TMonitor2::RadioButton4Click(QObject*) { clearTraceView(); }

// --- Pointer readouts and the two-press distance.

void TMonitor2::showCoordinates(int x, int y)
{
    Label1->setText(QStringLiteral("X=") + QString::number(x));
    Label2->setText(QStringLiteral("Y=") + QString::number(y));
}

// Coordinates, then the chosen channel of the pixel as the view shows it now
// (the marker's black on the marked row; 255 in every channel outside).
void TMonitor2::showReadoutOver(toolkit::TImage& view, int x, int y)
{
    showCoordinates(x, y);
    const int value = channelValue(chosenChannel(), view.shownPicture().pixel(x, y));
    Label15->setText(QStringLiteral("L=") + QString::number(value));
}

void TMonitor2::measureAt(int x, int y)
{
    const DistanceReadout distance = measureStep(MeasurePhase, FirstPointX, FirstPointY, x, y);
    Label12->setVisible(distance.shown);
    Label12->setText(QStringLiteral("D=") + QString::number(distance.value));
}

void TMonitor2::Image1MouseMove(QObject*, int X, int Y) { showReadoutOver(*Image1, X, Y); }

void TMonitor2::Image2MouseMove(QObject*, int X, int Y) { showReadoutOver(*Image2, X, Y); }

// Also serves moves over the Y readout, with coordinates within that label.
void TMonitor2::Image5MouseMove(QObject*, int X, int Y) { showCoordinates(X, Y); }

void TMonitor2::Image1MouseDown(QObject*, int X, int Y) { measureAt(X, Y); }

void TMonitor2::Image2MouseDown(QObject*, int X, int Y) { measureAt(X, Y); }

void TMonitor2::Image5MouseDown(QObject*, int X, int Y) { measureAt(X, Y); }
