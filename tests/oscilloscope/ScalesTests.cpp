/*
 * Pins the numbers and the Russian text of the oscilloscope's scales: columns become microseconds,
 * levels become millivolts, and both are then checked again inside the pointer and cursor strings.
 * The strings are compared whole, so a changed separator, unit, decimal count or minus character
 * fails here as surely as a wrong value.
 */
#include "oscilloscope/rules/Scales.h"

#include <gtest/gtest.h>

using namespace oscilloscope;

// Sample n of the active line at 13.5 MHz, 132 (625) or 122 (525) samples
// after 0H.
TEST(Scales, AColumnIsItsSampleAfterTheLineSync)
{
    EXPECT_NEAR(columnMicroseconds(LineStandard::lines625, 0), 9.777777, 1e-6);
    EXPECT_NEAR(columnMicroseconds(LineStandard::lines625, 1) - columnMicroseconds(LineStandard::lines625, 0), 0.0740740, 1e-6);
    EXPECT_NEAR(columnMicroseconds(LineStandard::lines625, 719), 63.037037, 1e-6);
    EXPECT_NEAR(columnMicroseconds(LineStandard::lines525, 0), 9.037037, 1e-6);
    EXPECT_NEAR(columnMicroseconds(LineStandard::lines525, 719), 62.296296, 1e-6);
    // A column may be fractional: 132.5 / 13.5 = 9.8148.
    EXPECT_NEAR(columnMicroseconds(LineStandard::lines625, 0.5), 9.814814, 1e-6);
}

TEST(Scales, BlackIsZeroAndWhiteSevenHundredMillivolts)
{
    // The two ends must be exact; values between them are level * 700 / 255, so 65 gives 178.431.
    EXPECT_EQ(levelMillivolts(0), 0.0);
    EXPECT_EQ(levelMillivolts(255), 700.0);
    EXPECT_NEAR(levelMillivolts(191.25), 525.0, 1e-9);  // 75 %
    EXPECT_NEAR(levelMillivolts(65), 178.431372, 1e-6);
}

TEST(Scales, ThePointerReadoutNamesColumnTimeLevelAndMillivolts)
{
    // Column 287 is (132 + 287) / 13.5 = 31.04 us on 625 lines but (122 + 287) / 13.5 = 30.30 us
    // on 525, while the millivolts follow one scale for both.
    const struct {
        LineStandard standard;
        int column, level;
        const char* readout;
    } cases[] = {
        {LineStandard::lines625, 287, 65, "x=287 · 31,04 мкс · L=65 · 178,4 мВ"},   {LineStandard::lines625, 0, 0, "x=0 · 9,78 мкс · L=0 · 0,0 мВ"},
        {LineStandard::lines625, 719, 255, "x=719 · 63,04 мкс · L=255 · 700,0 мВ"}, {LineStandard::lines525, 0, 1, "x=0 · 9,04 мкс · L=1 · 2,7 мВ"},
        {LineStandard::lines525, 287, 128, "x=287 · 30,30 мкс · L=128 · 351,4 мВ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pointerReadout(c.standard, c.column, c.level), QString::fromUtf8(c.readout)) << c.readout;
}

TEST(Scales, TheCursorsDifferenceIsSecondLessFirstWithTheMinusSign)
{
    const struct {
        int column1, level1, column2, level2;
        const char* difference;
    } cases[] = {
        {100, 200, 150, 100, "Δt=3,70 мкс · ΔU=−274,5 мВ"},
        {150, 100, 100, 200, "Δt=−3,70 мкс · ΔU=274,5 мВ"},
        {10, 10, 10, 10, "Δt=0,00 мкс · ΔU=0,0 мВ"},
        {0, 0, 719, 255, "Δt=53,26 мкс · ΔU=700,0 мВ"},
    };
    // The offset after 0H cancels in a difference, so both standards must give the same text: 50
    // columns / 13.5 = 3.70 us.
    for (const LineStandard standard : {LineStandard::lines625, LineStandard::lines525})
        for (const auto& c : cases)
            EXPECT_EQ(cursorDifference(standard, c.column1, c.level1, c.column2, c.level2),
                      QString::fromUtf8(c.difference))
                << c.difference;
}

TEST(Scales, DecimalTextRoundsWithTheCommaAndDropsTheSignOfAZero)
{
    // The sign depends on the rounded value: -0.004 becomes a plain zero, while -0.005001, just
    // past the half, keeps its minus.
    EXPECT_EQ(decimalText(-0.004, 2), QStringLiteral("0,00"));
    EXPECT_EQ(decimalText(-0.005001, 2), QString::fromUtf8("−0,01"));
    EXPECT_EQ(decimalText(1234.5678, 1), QStringLiteral("1234,6"));
    EXPECT_EQ(decimalText(7, 0), QStringLiteral("7"));
    EXPECT_EQ(decimalText(-10, 0), QString::fromUtf8("−10"));
}
