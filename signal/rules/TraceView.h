#pragma once

#include "toolkit/bitmap/Bitmap.h"

// The trace view, drawn like an oscilloscope's line display: one point per
// traced picture column, on a black background.
namespace line_signal {

inline constexpr int kTraceWidth = 725;
inline constexpr int kTraceHeight = 112;
inline constexpr toolkit::TColor kTraceBackground = toolkit::clBlack;

// The picture columns that the trace shows and the marker covers.
inline constexpr int kFirstTracedColumn = 6;
inline constexpr int kLastTracedColumn = 719;

// Paints every pixel of the trace view with its background, row by row.
void clearTraceView(toolkit::Bitmap& trace);

}  // namespace line_signal
