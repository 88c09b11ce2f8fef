// The measurements on small hand-made pictures, each expected figure summed
// here in plain integers from the fixture's own channel values.
#include "oscilloscope/rules/Measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

using namespace oscilloscope;

namespace {

// A colour with the trace's luminance of it written out
// (0.30 R + 0.59 G + 0.11 B a hair under, truncated).
struct Colour {
    int red, green, blue, luminance;
};

const Colour kPalette[] = {
    {10, 20, 30, 18},     {30, 40, 50, 38},     {200, 100, 50, 124}, {17, 33, 250, 52},
    {128, 128, 128, 127}, {255, 255, 255, 254}, {0, 0, 0, 0},        {100, 0, 0, 29},
};

int channelOf(const Colour& c, Channel channel)
{
    switch (channel) {
    case Channel::red: return c.red;
    case Channel::green: return c.green;
    case Channel::blue: return c.blue;
    case Channel::luminance: break;
    }
    return c.luminance;
}

// A picture of palette entries, its words laid out with a stride wider than
// the picture and rubbish in every top byte and in the gap.
class Picture {
public:
    Picture(int width, int height, const std::vector<int>& entries) : width_(width), height_(height)
    {
        words_.assign(static_cast<std::size_t>(stride() * height), 0xA5C3E1F0u);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Colour& c = colourAt(entries, x, y);
                words_[static_cast<std::size_t>(y * stride() + x)] =
                    0x5A000000u | static_cast<std::uint32_t>(c.red | c.green << 8 | c.blue << 16);
                colours_.push_back(c);
            }
    }

    PixelView view() const { return {words_.data(), width_, height_, stride()}; }
    const Colour& at(int x, int y) const { return colours_[static_cast<std::size_t>(y * width_ + x)]; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::ptrdiff_t stride() const { return width_ + 3; }
    const Colour& colourAt(const std::vector<int>& entries, int x, int y) const
    {
        return kPalette[entries[static_cast<std::size_t>(y * width_ + x) % entries.size()]];
    }

    int width_, height_;
    std::vector<std::uint32_t> words_;
    std::vector<Colour> colours_;
};

const Channel kEveryChannel[] = {Channel::luminance, Channel::red, Channel::green, Channel::blue};

// 5 x 4, every palette entry in some order.
Picture fixture() { return Picture(5, 4, {0, 3, 1, 7, 2, 5, 4, 6, 0, 0, 1, 3, 7, 7, 2, 4, 6, 5, 1, 2}); }

// A channel's figures over a rectangle, from integer sums.
struct Sums {
    std::int64_t count = 0, sum = 0, squares = 0;
    int minimum = 255, maximum = 0;
};

Sums sumsOf(const Picture& p, int left, int top, int right, int bottom, Channel channel)
{
    Sums s;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const int v = channelOf(p.at(x, y), channel);
            ++s.count;
            s.sum += v;
            s.squares += v * v;
            s.minimum = std::min(s.minimum, v);
            s.maximum = std::max(s.maximum, v);
        }
    return s;
}

void expectFigures(const ChannelStatistics& figures, const Sums& s)
{
    const double mean = static_cast<double>(s.sum) / static_cast<double>(s.count);
    // n^2 variance = n sum(v^2) - (sum v)^2, exact in integers.
    const double deviation =
        std::sqrt(static_cast<double>(s.count * s.squares - s.sum * s.sum)) / static_cast<double>(s.count);
    EXPECT_NEAR(figures.mean, mean, 1e-9);
    EXPECT_NEAR(figures.deviation, deviation, 1e-9);
    EXPECT_EQ(figures.minimum, s.minimum);
    EXPECT_EQ(figures.maximum, s.maximum);
    EXPECT_NEAR(figures.snrDecibels, 20 * std::log10(mean / deviation), 1e-9);
}

TEST(RegionStatistics, AreTheMeanDeviationAndRangeOfEachChannel)
{
    const Picture picture = fixture();
    const struct {
        QRect region;
        int left, top, right, bottom;  // the region within the picture
    } cases[] = {
        {QRect(0, 0, 5, 4), 0, 0, 4, 3},
        {QRect(1, 1, 3, 2), 1, 1, 3, 2},
        {QRect(-2, 2, 4, 9), 0, 2, 1, 3},  // clipped to the picture
    };
    for (const auto& c : cases) {
        const RegionStatistics statistics = regionStatistics(picture.view(), c.region);
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " .. " << c.right << "," << c.bottom);
        expectFigures(statistics.red, sumsOf(picture, c.left, c.top, c.right, c.bottom, Channel::red));
        expectFigures(statistics.green, sumsOf(picture, c.left, c.top, c.right, c.bottom, Channel::green));
        expectFigures(statistics.blue, sumsOf(picture, c.left, c.top, c.right, c.bottom, Channel::blue));
        expectFigures(statistics.luminance, sumsOf(picture, c.left, c.top, c.right, c.bottom, Channel::luminance));
    }
}

TEST(RegionStatistics, OfOneValueHaveAnInfiniteSnrAndOfBlackNone)
{
    const Picture grey(3, 3, {4});
    const RegionStatistics flat = regionStatistics(grey.view(), QRect(0, 0, 3, 3));
    EXPECT_EQ(flat.red.mean, 128.0);
    EXPECT_EQ(flat.red.deviation, 0.0);
    EXPECT_EQ(flat.red.snrDecibels, std::numeric_limits<double>::infinity());
    EXPECT_EQ(flat.luminance.mean, 127.0);

    const Picture black(3, 3, {6});
    const RegionStatistics none = regionStatistics(black.view(), QRect(0, 0, 3, 3));
    EXPECT_TRUE(std::isnan(none.luminance.snrDecibels));
    EXPECT_EQ(none.luminance.maximum, 0);

    const RegionStatistics outside = regionStatistics(grey.view(), QRect(5, 5, 2, 2));
    EXPECT_EQ(outside.red.mean, 0.0);
    EXPECT_TRUE(std::isnan(outside.red.snrDecibels));
}

TEST(RegionStatistics, CopyAsATableWithTheDecimalComma)
{
    // Two pixels, (10, 20, 30) and (30, 40, 50): each channel's mean 10
    // apart from its ends, the deviation 10, the SNR 20 log10(mean / 10).
    const Picture two(2, 1, {0, 1});
    EXPECT_EQ(statisticsText(regionStatistics(two.view(), QRect(0, 0, 2, 1))),
              QString::fromUtf8("Канал\tСреднее\tСКО\tМинимум\tМаксимум\tОСШ, дБ\n"
                                "красный\t20,00\t10,00\t10\t30\t6,02\n"
                                "зеленый\t30,00\t10,00\t20\t40\t9,54\n"
                                "синий\t40,00\t10,00\t30\t50\t12,04\n"
                                "яркость\t28,00\t10,00\t18\t38\t8,94\n"));
    // Red 0, 0, 0, 10: mean 2.5 under the deviation 4.33, SNR -4.77 dB as a
    // spreadsheet reads a negative number.
    const Picture dark(4, 1, {6, 6, 6, 0});
    EXPECT_TRUE(statisticsText(regionStatistics(dark.view(), QRect(0, 0, 4, 1)))
                    .contains(QString::fromUtf8("\nкрасный\t2,50\t4,33\t0\t10\t-4,77\n")));
    const Picture black(1, 1, {6});
    const QString none = statisticsText(regionStatistics(black.view(), QRect(0, 0, 1, 1)));
    EXPECT_TRUE(none.endsWith(QString::fromUtf8("яркость\t0,00\t0,00\t0\t0\t—\n"))) << none.toStdString();
    const Picture grey(1, 1, {4});
    const QString flat = statisticsText(regionStatistics(grey.view(), QRect(0, 0, 1, 1)));
    EXPECT_TRUE(flat.endsWith(QString::fromUtf8("яркость\t127,00\t0,00\t127\t127\t∞\n"))) << flat.toStdString();
}

// Before a region is chosen the same table stands, every figure a dash.
TEST(RegionStatistics, StandAsATableOfDashesBeforeARegion)
{
    EXPECT_EQ(emptyStatisticsText(), QString::fromUtf8("Канал\tСреднее\tСКО\tМинимум\tМаксимум\tОСШ, дБ\n"
                                                       "красный\t—\t—\t—\t—\t—\n"
                                                       "зеленый\t—\t—\t—\t—\t—\n"
                                                       "синий\t—\t—\t—\t—\t—\n"
                                                       "яркость\t—\t—\t—\t—\t—\n"));
}

TEST(Histogram, CountsEveryPixelAtItsValue)
{
    const Picture picture = fixture();
    for (const Channel channel : kEveryChannel) {
        Histogram expected{};
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ++expected[static_cast<std::size_t>(channelOf(picture.at(x, y), channel))];
        EXPECT_EQ(histogram(picture.view(), channel), expected) << static_cast<int>(channel);
    }
}

TEST(AveragedProfile, IsTheMeanOfTheRowsAroundTheSelectedOneWithinThePicture)
{
    const Picture picture = fixture();
    const struct {
        int row, rowCount, top, bottom;
    } cases[] = {
        {1, 1, 1, 1}, {1, 3, 0, 2}, {0, 3, 0, 1}, {3, 5, 1, 3}, {2, 15, 0, 3}, {3, 2, 2, 3},
    };
    for (const Channel channel : kEveryChannel)
        for (const auto& c : cases) {
            const std::vector<double> profile = averagedProfile(picture.view(), c.row, c.rowCount, channel);
            ASSERT_EQ(profile.size(), 5u);
            for (int x = 0; x < 5; ++x) {
                int sum = 0;
                for (int y = c.top; y <= c.bottom; ++y)
                    sum += channelOf(picture.at(x, y), channel);
                EXPECT_NEAR(profile[static_cast<std::size_t>(x)], static_cast<double>(sum) / (c.bottom - c.top + 1),
                            1e-12)
                    << "row " << c.row << " of " << c.rowCount << ", column " << x;
            }
        }
}

TEST(ErrorOfTheProcessedPicture, IsTheMeanSquareOfTheDifferencesAndItsPsnr)
{
    const Picture source = fixture();
    const Picture processed(5, 4, {1, 3, 1, 6, 2, 4, 4, 6, 0, 1, 1, 3, 7, 6, 2, 4, 6, 5, 0, 2});
    for (const Channel channel : kEveryChannel) {
        std::int64_t squares = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const int d = channelOf(source.at(x, y), channel) - channelOf(processed.at(x, y), channel);
                squares += d * d;
            }
        const double mse = meanSquaredError(source.view(), processed.view(), channel);
        EXPECT_NEAR(mse, static_cast<double>(squares) / 20, 1e-9);
        EXPECT_NEAR(peakSignalToNoise(mse), 10 * std::log10(65025.0 * 20 / static_cast<double>(squares)), 1e-9);
    }
    EXPECT_EQ(meanSquaredError(source.view(), source.view(), Channel::red), 0.0);
    // Only the part both pictures cover: the top left 2 x 2 here.
    const Picture small(2, 2, {0, 3, 7, 2});
    // Red 10, 17 / 255, 128 against 10, 17 / 100, 200.
    EXPECT_EQ(meanSquaredError(source.view(), small.view(), Channel::red), (155 * 155 + 72 * 72) / 4.0);
    const Picture empty(0, 0, {0});
    EXPECT_TRUE(std::isnan(meanSquaredError(source.view(), empty.view(), Channel::red)));
}

TEST(ErrorOfTheProcessedPicture, ShowsItsPsnrInDecibelsOrInfinity)
{
    EXPECT_EQ(peakSignalToNoise(0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(decibelText(peakSignalToNoise(0)), QString::fromUtf8("∞"));
    EXPECT_EQ(decibelText(peakSignalToNoise(1)), QStringLiteral("48,13"));  // 20 log10(255)
    EXPECT_EQ(decibelText(peakSignalToNoise(65025)), QStringLiteral("0,00"));
    EXPECT_EQ(decibelText(std::numeric_limits<double>::quiet_NaN()), QString::fromUtf8("—"));
}

TEST(Histograms, SaveAsTheLineSignalFileIsWrittenAndCopyWithTheErrorBeneath)
{
    Histogram source{}, processed{};
    source[0] = 7;
    source[255] = 123456789012;
    processed[5] = 3;
    const QByteArray file = histogramsFile(source, processed);
    EXPECT_TRUE(
        file.startsWith("\xEF\xBB\xBF\xD0\xA3\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xBD\xD1\x8C;"
                        "\xD0\x92\xD1\x85\xD0\xBE\xD0\xB4;\xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4\r\n0;7;0\r\n"));
    EXPECT_TRUE(file.contains("\r\n5;0;3\r\n"));
    EXPECT_TRUE(file.endsWith("\r\n255;123456789012;0\r\n"));
    EXPECT_EQ(file.count("\r\n"), 257);
    EXPECT_EQ(file.count('\n'), 257);

    const QString text = histogramsText(source, processed, 2.5);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Уровень\tВход\tВыход\n0\t7\t0\n1\t0\t0\n")));
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("255\t123456789012\t0\nMSE\t2,50\nPSNR, дБ\t44,15\n")))
        << text.right(60).toStdString();
    EXPECT_TRUE(histogramsText(source, source, 0).endsWith(QString::fromUtf8("MSE\t0,00\nPSNR, дБ\t∞\n")));
}

TEST(AveragedProfile, CopiesAsColumnTimeLevelAndMillivolts)
{
    EXPECT_EQ(profileText(LineStandard::lines625, {0, 65, 127.5}),
              QString::fromUtf8("Столбец\tВремя, мкс\tУровень\tУровень, мВ\n"
                                "0\t9,778\t0,00\t0,00\n"
                                "1\t9,852\t65,00\t178,43\n"
                                "2\t9,926\t127,50\t350,00\n"));
    EXPECT_TRUE(profileText(LineStandard::lines525, {255}).endsWith(QString::fromUtf8("\n0\t9,037\t255,00\t700,00\n")));
}

}  // namespace
