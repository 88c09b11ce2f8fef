/*
 * Turns picture columns into microseconds and levels into millivolts, and builds the
 * oscilloscope's readouts from them. The pointer's readout and the cursor difference share both
 * conversions and decimalText, so a change to a scale or to the number format reaches both.
 */
#include "Scales.h"

#include "signal/rules/SpreadsheetText.h"

namespace oscilloscope {
namespace {

constexpr double kWhiteMillivolts = 700.0;
constexpr double kWhiteLevel = 255.0;

// The samples from 0H to the first sample of the active line.
constexpr int activeLineOffset(LineStandard standard) { return standard == LineStandard::lines625 ? 132 : 122; }

const QChar kMinusSign(0x2212);

}  // namespace

double columnMicroseconds(LineStandard standard, double column)
{
    return (activeLineOffset(standard) + column) / kSamplesPerMicrosecond;
}

double levelMillivolts(double level) { return level * kWhiteMillivolts / kWhiteLevel; }

QString decimalText(double value, int decimals) { return line_signal::decimalCommaText(value, decimals, kMinusSign); }

QString pointerReadout(LineStandard standard, int column, int level)
{
    return QStringLiteral("x=%1 · %2 мкс · L=%3 · %4 мВ")
        .arg(column)
        .arg(decimalText(columnMicroseconds(standard, column), 2))
        .arg(level)
        .arg(decimalText(levelMillivolts(level), 1));
}

QString cursorDifference(LineStandard standard, int column1, int level1, int column2, int level2)
{
    // The standard's offset cancels in the subtraction, so the time depends only on the columns'
    // distance: 50 columns give 50 / 13.5 = 3.70 in either standard, negative when the second
    // cursor lies left.
    const double microseconds = columnMicroseconds(standard, column2) - columnMicroseconds(standard, column1);
    const double millivolts = levelMillivolts(level2) - levelMillivolts(level1);
    return QStringLiteral("Δt=%1 мкс · ΔU=%2 мВ").arg(decimalText(microseconds, 2), decimalText(millivolts, 1));
}

}  // namespace oscilloscope
