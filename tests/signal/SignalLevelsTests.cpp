#include "signal/rules/Distance.h"
#include "signal/rules/SignalLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace line_signal;

TEST(Luminance, OfTheNamedColours)
{
    const struct {
        int r, g, b, luminance;
    } cases[] = {
        {255, 255, 255, 254},  // white
        {0, 0, 0, 0},          // black
        {100, 0, 0, 29},       // pure red 100: 30 - a hair
        {0, 0, 100, 11},       // pure blue 100: 11 - a hair
        {0, 100, 0, 58},       // pure green 100: 59 - a hair
        {101, 101, 101, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Luminance(c.r, c.g, c.b), c.luminance) << c.r << "," << c.g << "," << c.b;
}

TEST(Luminance, OfEveryNeutralGreyIsOneBelowItsLevel)
{
    // Starts at 1, since black has luminance 0 and not -1.
    for (int v = 1; v <= 255; ++v)
        EXPECT_EQ(Luminance(v, v, v), v - 1) << v;
}

// The three double weights are whole multiples of 2^-56, so the weighted sum
// is a whole number of 2^-56 steps that can be counted exactly in integers.
TEST(Luminance, TruncatesTheExactSumOfTheDoubleWeights)
{
    __extension__ using Wide = unsigned __int128;
    // ldexp changes only the exponent, so scaling by 2^56 loses no bits and the cast drops no
    // fraction.
    const auto steps = [](double weight) { return static_cast<Wide>(std::ldexp(weight, 56)); };
    const Wide red = steps(0.30), green = steps(0.59), blue = steps(0.11);
    ASSERT_EQ(std::ldexp(static_cast<double>(red), -56), 0.30);  // the step count is exact
    for (int r = 0; r <= 255; r += 3)
        for (int g = 0; g <= 255; g += 5)
            for (int b = 0; b <= 255; b += 7) {
                const Wide sum =
                    red * static_cast<Wide>(r) + green * static_cast<Wide>(g) + blue * static_cast<Wide>(b);
                // The sum is never negative, so the shift by 56 bits divides by 2^56 and cuts off
                // the fraction.
                ASSERT_EQ(Luminance(r, g, b), static_cast<int>(sum >> 56)) << r << "," << g << "," << b;
            }
}

// The rule as written: the double weights' products and the two sums in
// extended precision, (0.30 R + 0.59 G) + 0.11 B, truncated; for every colour.
TEST(Luminance, EqualsTheExtendedPrecisionSumForEveryColour)
{
    static_assert(std::numeric_limits<long double>::digits >= 64, "the route needs a 64-bit mantissa");
    const long double red = 0.30, green = 0.59, blue = 0.11;
    int mismatches = 0;
    for (int r = 0; r <= 255; ++r)
        for (int g = 0; g <= 255; ++g) {
            const long double partial = red * r + green * g;
            for (int b = 0; b <= 255; ++b)
                mismatches += Luminance(r, g, b) != static_cast<int>(partial + blue * b);
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(ChannelValue, PicksTheChosenChannel)
{
    const toolkit::TColor colour = toolkit::rgb(100, 150, 200);
    EXPECT_EQ(channelValue(SignalChannel::red, colour), 100);
    EXPECT_EQ(channelValue(SignalChannel::green, colour), 150);
    EXPECT_EQ(channelValue(SignalChannel::blue, colour), 200);
    EXPECT_EQ(channelValue(SignalChannel::luminance, colour), 140);  // 30 + 88.5 + 22, a hair under 140.5
    // A pixel outside the picture counts as white, hence 254 here and 255 for a single channel.
    EXPECT_EQ(channelValue(SignalChannel::luminance, toolkit::kOutsidePixel), 254);
    EXPECT_EQ(channelValue(SignalChannel::blue, toolkit::kOutsidePixel), 255);
}

TEST(Level, OfEveryValueIsTheTruncatedScaleRow)
{
    for (int v = 0; v <= 255; ++v) {
        // The row y with 5y <= 535 - 2v < 5y + 5, that is 107 - 0.4 v rounded down.
        int row = 0;
        while (5 * (row + 1) <= 535 - 2 * v)
            ++row;
        EXPECT_EQ(levelOf(v), row) << v;
    }
    // Brighter values lie higher up: 100 gives 335 / 5 = 67, and 101 gives 333 / 5 = 66.6, cut to
    // 66.
    EXPECT_EQ(levelOf(0), 107);
    EXPECT_EQ(levelOf(255), 5);
    EXPECT_EQ(levelOf(100), 67);
    EXPECT_EQ(levelOf(101), 66);
}

TEST(WholePixelDistance, IsTheIntegerSquareRootOfTheSquares)
{
    const struct {
        int dx, dy, distance;
    } cases[] = {
        {3, 4, 5},       {0, 0, 0},       {-3, -4, 5},      {1, 1, 1},
        {100, 100, 141}, {719, 550, 905}, {0, -1000, 1000}, {999, 44, 999},
    };
    // Signs vanish in the squares. For 999 and 44 the root is about 999.97, which rounding would
    // turn into 1000.
    for (const auto& c : cases)
        EXPECT_EQ(wholePixelDistance(c.dx, c.dy), c.distance) << c.dx << "," << c.dy;
}

TEST(WholePixelDistance, EqualsTheIntegerRootForEveryOffsetWithinTheViews)
{
    for (int dx = 0; dx <= 740; dx += 1)
        for (int dy = 0; dy <= 700; dy += 7) {
            const int squares = dx * dx + dy * dy;
            int root = 0;
            // Counts up to the largest root whose square still fits. The squares reach 1037600 at
            // most, well within an int.
            while ((root + 1) * (root + 1) <= squares)
                ++root;
            ASSERT_EQ(wholePixelDistance(dx, dy), root) << dx << "," << dy;
        }
}
