#include "app/MonitorP1.h"

// Choosing a raster line with the line selector and marking it.

namespace {

constexpr int kFirstMarkedColumn = 6;
constexpr int kLastColumn = RowPlanes::kColumns - 1;

// Keeps the row's true colours, all 720 columns, before the marker covers it.
void saveRow(RowPlanes& planes, const toolkit::Bitmap& source, const toolkit::Bitmap& processed, int row)
{
    for (int column = 0; column <= kLastColumn; ++column) {
        planes.saveColour(RowPlanes::kSourcePlanes, column, row, source.pixel(column, row));
        planes.saveColour(RowPlanes::kProcessedPlanes, column, row, processed.pixel(column, row));
    }
}

void drawMarker(toolkit::Bitmap& picture, int row)
{
    for (int column = kFirstMarkedColumn; column <= kLastColumn; ++column)
        picture.setPixel(column, row, toolkit::clBlack);
}

void offer(QPushButton* signalButton)
{
    signalButton->setEnabled(true);
    signalButton->show();
}

}  // namespace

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
    const int row = LinePosition;
    SelectedRow = row;

    // The old marker goes first, so that a row marked already is saved with
    // its true colours again, never with the marker's black.
    restoreMarker(*Image1, RowPlanes::kSourcePlanes);
    restoreMarker(*Image2, RowPlanes::kProcessedPlanes);
    toolkit::Bitmap& source = Image1->pictureBitmap();
    toolkit::Bitmap& processed = Image2->pictureBitmap();
    saveRow(Planes, source, processed, row);
    drawMarker(source, row);
    drawMarker(processed, row);

    if (ProcessCount == 0)
        offer(Button1);
    markerDrawnAt(row);
}
