#include "Distance.h"
#include "WindowReadings.h"

#include "app/MonitorP1.h"

// Pointer coordinates, intensity and the two-press distance.

using namespace linesignal;

namespace {

void showCoordinates(TMonitor2& window, int x, int y)
{
    window.Label1->setText(QStringLiteral("X=") + QString::number(x));
    window.Label2->setText(QStringLiteral("Y=") + QString::number(y));
}

// Coordinates, then the chosen channel of the pixel as the view shows it now
// (the marker's black on the marked row; 255 in every channel outside).
void showReadoutOver(TMonitor2& window, toolkit::TImage& view, int x, int y)
{
    showCoordinates(window, x, y);
    const int value = channelValue(chosenChannel(window), view.shownPicture().pixel(x, y));
    window.Label15->setText(QStringLiteral("L=") + QString::number(value));
}

// One press of a distance measurement, in whichever view it falls: an odd
// press keeps its point, an even one shows the distance from it. The phase
// is -1 only while the even press completes the measurement.
void measureStep(TMonitor2& window, int x, int y)
{
    int dx = x;
    int dy = y;
    if (window.MeasurePhase == 0) {
        window.FirstPointX = x;
        window.FirstPointY = y;
    }
    if (window.MeasurePhase == 1) {
        dx = x - window.FirstPointX;
        dy = y - window.FirstPointY;
        window.MeasurePhase = -1;
    }
    window.Label12->setVisible(window.MeasurePhase == -1);
    window.Label12->setText(QStringLiteral("D=") + QString::number(wholePixelDistance(dx, dy)));
    ++window.MeasurePhase;
}

}  // namespace

void TMonitor2::Image1MouseMove(QObject*, int X, int Y)
{
    showReadoutOver(*this, *Image1, X, Y);
}

void TMonitor2::Image2MouseMove(QObject*, int X, int Y)
{
    showReadoutOver(*this, *Image2, X, Y);
}

// Also serves moves over the Y readout, with coordinates within that label.
void TMonitor2::Image5MouseMove(QObject*, int X, int Y)
{
    showCoordinates(*this, X, Y);
}

void TMonitor2::Image1MouseDown(QObject*, int X, int Y)
{
    measureStep(*this, X, Y);
}

void TMonitor2::Image2MouseDown(QObject*, int X, int Y)
{
    measureStep(*this, X, Y);
}

void TMonitor2::Image5MouseDown(QObject*, int X, int Y)
{
    measureStep(*this, X, Y);
}
