#pragma once

#include <QString>

// The oscilloscope's scales: picture columns as time after the line sync's
// leading edge (0H), levels 0..255 as millivolts, and the readouts in Russian
// with the decimal comma.
namespace oscilloscope {

// The two line standards a picture row is shown in: 625 lines at 50 fields
// (the default) and 525 lines at 60 fields.
enum class LineStandard { lines625, lines525 };

// The sampling of a digital television line, 13.5 MHz in both standards.
inline constexpr double kSamplesPerMicrosecond = 13.5;

// Where a picture column lies in its line, in microseconds after 0H: column
// n is sample n of the active line sampled at 13.5 MHz, which begins 132
// samples after 0H for 625 lines and 122 for 525 (so column 0 at 9.78 us and
// 9.04 us, each column 74.07 ns on).
double columnMicroseconds(LineStandard standard, double column);

// A level 0..255 as the millivolts of a video signal: 0 is black at 0 mV,
// 255 is white at 700 mV.
double levelMillivolts(double level);

// The pointer's readout: "x=287 · 31,04 мкс · L=65 · 178,4 мВ" (the time to
// two decimals, the millivolts to one).
QString pointerReadout(LineStandard standard, int column, int level);

// The difference from the first cursor to the second:
// "Δt=3,70 мкс · ΔU=−25,5 мВ", a negative value with the minus sign U+2212.
QString cursorDifference(LineStandard standard, int column1, int level1, int column2, int level2);

// A number with the given decimals and a decimal comma, negative values with
// the minus sign U+2212: what every readout of the oscilloscope shows.
QString decimalText(double value, int decimals);

}  // namespace oscilloscope
