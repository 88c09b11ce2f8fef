#pragma once

#include "Scales.h"

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The whole television line a camera would send for one picture row: line
// sync, porches, colour burst and the row as the active part, one line period
// from 0H, in millivolts.
namespace oscilloscope {

// What the active part carries: the row's luminance alone, or the composite
// colour signal (PAL for 625 lines, NTSC for 525). The burst stands in the
// back porch either way, as a colour camera sends it for a grey picture too.
enum class LineContent { luminance, composite };

// A standard's levels in millivolts, blanking at 0 mV: the sync's tip
// (-300 mV; -40 IRE for 525 lines), black (blanking itself; 7.5 IRE of setup
// above it for 525 lines) and white (700 mV; 100 IRE), 140 IRE making 1 V.
struct LineLevels {
    double sync;
    double blanking;
    double black;
    double white;
};
LineLevels lineLevels(LineStandard standard);

// The marks a plot of the whole line draws: blanking, black and white, each
// named with its millivolts ("белое 714,3 мВ", a whole number without
// decimals, else one), from the lowest; where black is blanking, one mark
// names both.
struct ReferenceMark {
    double millivolts;
    QString name;
};
std::vector<ReferenceMark> referenceMarks(LineStandard standard);

// The line's samples taken samplesPerSecond apart from 0H over one line period
// (64 us for 625 lines, 63.556 us for 525), in millivolts. The row gives the
// active part, column n at sample n of the active line (see
// columnMicroseconds); a row of fewer than 720 colours is black after its
// end, colours past 720 lie outside the line. lineNumber (1..625 or 1..525)
// chooses the colour subcarrier's alternation from line to line. A rate of
// none, or of more than 10^10 samples a second, yields no samples.
std::vector<double> televisionLine(LineStandard standard, LineContent content, const std::vector<toolkit::TColor>& row,
                                   int lineNumber, double samplesPerSecond);

// The line at 13.5 MHz as a file for a spreadsheet (864 samples for 625 lines,
// 858 for 525): UTF-8 with the byte order mark, a heading in Russian, then one
// line per sample with the time in microseconds and the level in millivolts,
// each to three decimals with the decimal comma; fields separated by
// semicolons, lines ending in CR LF.
QByteArray televisionLineFile(LineStandard standard, LineContent content, const std::vector<toolkit::TColor>& row,
                              int lineNumber);

// The same table as text for the clipboard ("Копировать"): tab-separated,
// lines ending in a line feed.
QString televisionLineText(LineStandard standard, LineContent content, const std::vector<toolkit::TColor>& row,
                           int lineNumber);

// A picture row named as a television line: field 1 or 2, and the line's
// number in the frame (1..625 or 1..525).
struct TelevisionLineName {
    int field;
    int line;
};

// The television line that carries a picture row when the picture fills the
// active lines of the frame: 576 for 625 lines (field 1 lines 23..310 and
// field 2 lines 336..623, the top row from field 1), 486 for 525 (field 2
// lines 283..525 and field 1 lines 21..263, the top row from field 2). The
// rows interleave the two fields; a picture of another height is spread over
// the same active lines in proportion. Rows outside the picture yield
// {0, 0}.
TelevisionLineName televisionLineOf(LineStandard standard, int pictureRow, int pictureRows);

}  // namespace oscilloscope
