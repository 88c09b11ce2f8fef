#pragma once

#include "RowPlanes.h"
#include "signal/rules/SignalLevels.h"
#include "signal/rules/TraceView.h"

#include "toolkit/bitmap/Bitmap.h"

// Drawing on the trace view: one point per picture column 6..719, at the level
// of that column's value in the chosen channel, and the grid over it.
namespace line_signal {

inline constexpr toolkit::TColor kInputCurve = 0x00FFFF;   // yellow
inline constexpr toolkit::TColor kOutputCurve = 0x00FF00;  // lime
inline constexpr toolkit::TColor kGrid = 0x008000;         // green

// Blackens the curve a picture row gives now: its points are found again from
// the row's present pixels.
void eraseCurveOf(const toolkit::Bitmap& picture, int row, SignalChannel channel, toolkit::Bitmap& trace);

// Draws the curve of a row's saved colours, planes firstPlane..firstPlane+2.
void drawSavedCurve(const RowPlanes& planes, int firstPlane, int row, SignalChannel channel, toolkit::TColor curve,
                    toolkit::Bitmap& trace);

// Two horizontal lines at rows 37 and 74 over the full width, then vertical
// lines at columns 70, 140, ..., 700; drawn last, over the curves.
void drawGrid(toolkit::Bitmap& trace);

}  // namespace line_signal
