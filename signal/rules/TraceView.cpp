#include "TraceView.h"

namespace line_signal {

void clearTraceView(toolkit::Bitmap& trace)
{
    for (int y = 0; y < kTraceHeight; ++y)
        for (int x = 0; x < kTraceWidth; ++x)
            trace.setPixel(x, y, kTraceBackground);
}

}  // namespace line_signal
