#include "TraceCurves.h"

namespace line_signal {

void eraseCurveOf(const toolkit::Bitmap& picture, int row, SignalChannel channel, toolkit::Bitmap& trace)
{
    for (int column = kFirstTracedColumn; column <= kLastTracedColumn; ++column)
        trace.setPixel(column, levelOf(channelValue(channel, picture.pixel(column, row))), kTraceBackground);
}

void drawSavedCurve(const RowPlanes& planes, int firstPlane, int row, SignalChannel channel, toolkit::TColor curve,
                    toolkit::Bitmap& trace)
{
    for (int column = kFirstTracedColumn; column <= kLastTracedColumn; ++column)
        trace.setPixel(column, levelOf(channelValue(channel, planes.savedColour(firstPlane, column, row))), curve);
}

void drawGrid(toolkit::Bitmap& trace)
{
    for (const int y : {37, 74})
        for (int x = 0; x < kTraceWidth; ++x)
            trace.setPixel(x, y, kGrid);
    for (int y = 0; y < kTraceHeight; ++y)
        for (int k = 1; k <= 10; ++k)
            trace.setPixel(70 * k, y, kGrid);
}

}  // namespace line_signal
