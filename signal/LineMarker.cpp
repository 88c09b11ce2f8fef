#include "LineMarker.h"

#include "signal/rules/TraceView.h"

namespace line_signal {

namespace {

void drawMarker(toolkit::Bitmap& picture, int row)
{
    for (int column = kFirstTracedColumn; column <= kLastTracedColumn; ++column)
        picture.setPixel(column, row, toolkit::clBlack);
}

}  // namespace

void LineMarker::drawOver(int row, toolkit::Bitmap& source, toolkit::Bitmap& processed)
{
    for (int column = 0; column < RowPlanes::kColumns; ++column) {
        planes_.saveColour(RowPlanes::kSourcePlanes, column, row, source.pixel(column, row));
        planes_.saveColour(RowPlanes::kProcessedPlanes, column, row, processed.pixel(column, row));
    }
    drawMarker(source, row);
    drawMarker(processed, row);
    markedRow_ = row;
    inSource_ = true;
    inProcessed_ = true;
}

void LineMarker::restoreIn(toolkit::TImage& view, MarkedView which)
{
    if (carried(which))
        writeTrueColours(view.pictureBitmap(), which);
}

toolkit::Bitmap LineMarker::unmarked(const toolkit::Bitmap& picture, MarkedView which) const
{
    toolkit::Bitmap copy = picture;
    if (carries(which))
        writeTrueColours(copy, which);
    return copy;
}

void LineMarker::writeTrueColours(toolkit::Bitmap& picture, MarkedView which) const
{
    const int firstPlane = static_cast<int>(which);
    for (int column = kFirstTracedColumn; column <= kLastTracedColumn; ++column)
        picture.setPixel(column, markedRow_, planes_.savedColour(firstPlane, column, markedRow_));
}

void LineMarker::coveredIn(MarkedView which) { carried(which) = false; }

void LineMarker::forget(int markedRow)
{
    markedRow_ = markedRow;
    inSource_ = false;
    inProcessed_ = false;
}

}  // namespace line_signal
