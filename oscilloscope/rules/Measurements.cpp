/*
 * Measures pictures given as PixelViews and lays the figures out as spreadsheet tables. Region
 * statistics and squared error split rows into runs, take 32-bit sums for each run from the
 * kernels that fastest() picked, and gather them in 64-bit totals; profiles and histograms go
 * through whole rows instead. Means, deviations and decibels are computed in double once the
 * integer totals are complete. The text functions take figures already measured, and decibelText
 * turns the NaN and infinity that the measurements return into symbols.
 */
#include "Measurements.h"

#include "MeasurementKernels.h"
#include "Scales.h"

#include "signal/rules/SpreadsheetText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace oscilloscope {
namespace {

const std::uint32_t* rowOf(PixelView picture, int y) { return picture.words + y * picture.stride; }

// The loops of the widest instruction set the processor runs.
const kernels::Kernels& fastest()
{
    // A function-local static is initialised on the first call, so the instruction set is looked
    // up once and later calls reuse the reference.
    static const kernels::Kernels& chosen = kernels::kernelsFor(processing::kernels::fastestInstructionSet());
    return chosen;
}

// Calls work(from, count) for the runs of at most kernels::kLongestRun words
// that make up a row of `count` words.
template <typename Work>
void forEachRun(int count, Work work)
{
    // The kernels' 32-bit sums of squares hold 65536 * 255^2 = 4 261 478 400, just under 2^32, so
    // longer rows must be cut. A row of 70000 words becomes runs of 65536 and 4464; a count of 0
    // calls nothing.
    for (int from = 0; from < count; from += kernels::kLongestRun)
        work(from, std::min(count - from, kernels::kLongestRun));
}

// A channel's running sums over the rows of a region.
struct ChannelSums {
    std::uint64_t pixels = 0, sum = 0, squares = 0;
    // Starting at the opposite ends of the byte range lets the first run replace both.
    int minimum = 255, maximum = 0;

    void addRow(Channel channel, const std::uint32_t* words, int count)
    {
        forEachRun(count, [&](int from, int length) {
            const kernels::RunSums run = fastest().runSums(channel, words + from, length);
            pixels += static_cast<std::uint64_t>(length);
            sum += run.sum;
            squares += run.squares;
            minimum = std::min<int>(minimum, run.minimum);
            maximum = std::max<int>(maximum, run.maximum);
        });
    }

    ChannelStatistics statistics() const
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Returning early avoids dividing by zero and keeps the starting extremes 255 and 0 from
        // being reported as measured ones.
        if (pixels == 0)
            return {0, 0, 0, 0, nan};
        // n^2 times the variance, n sum(v^2) - (sum v)^2, is a whole number:
        // taken in 128 bits it is exact, and never negative.
        __extension__ using Wide = unsigned __int128;
        // For the values 10 and 20: 2 * 500 - 30 * 30 = 100, whose root over n = 2 gives a
        // deviation of 5 around a mean of 15, and an SNR of 20 log10(3), about 9.54 dB.
        const Wide spread = static_cast<Wide>(pixels) * squares - static_cast<Wide>(sum) * sum;
        const double n = static_cast<double>(pixels);
        const double mean = static_cast<double>(sum) / n;
        const double deviation = std::sqrt(static_cast<double>(spread)) / n;
        double snr = nan;
        // Values are unsigned, so a sum of 0 means every pixel is 0 and the ratio stays NaN;
        // testing it first keeps a black region from being reported as infinite.
        if (sum > 0)
            snr = spread > 0 ? 20 * std::log10(mean / deviation) : std::numeric_limits<double>::infinity();
        return {mean, deviation, minimum, maximum, snr};
    }
};

// Counts values into four histograms in turn, so that runs of equal values
// do not wait on one counter.
struct HistogramCounter {
    std::array<std::array<std::uint32_t, 256>, 4> partial{};
    Histogram counts{};
    // Pixels counted since the last flush. No partial counter can exceed this number, so it stands
    // in for checking all 1024 of them.
    std::uint64_t pending = 0;

    template <typename ValueOf>
    void addRow(const ValueOf& valueOf, int count)
    {
        int x = 0;
        for (; x + 4 <= count; x += 4) {
            ++partial[0][valueOf(x)];
            ++partial[1][valueOf(x + 1)];
            ++partial[2][valueOf(x + 2)];
            ++partial[3][valueOf(x + 3)];
        }
        // The last one to three values go to the first histogram; which one takes them makes no
        // difference, as flush adds up all four.
        for (; x < count; ++x)
            ++partial[0][valueOf(x)];
        pending += static_cast<std::uint64_t>(count);
        // Checking once per row is enough: fewer than 2^31 pixels were pending before the row and
        // an int count adds fewer than 2^31, so a counter stays below 2^32.
        if (pending >= (std::uint64_t{1} << 31))
            flush();
    }

    // The partial counts into the whole, before one of them could overflow.
    void flush()
    {
        for (std::array<std::uint32_t, 256>& counter : partial) {
            for (std::size_t value = 0; value < 256; ++value)
                counts[value] += counter[value];
            counter.fill(0);
        }
        pending = 0;
    }
};

QRect clipped(PixelView picture, QRect region)
{
    // Normalizing first lets a rectangle dragged up or leftwards count like any other. A region
    // with no overlap becomes an empty rectangle, whose bottom lies above its top, so loops over
    // its rows do not run.
    return region.normalized().intersected(QRect(0, 0, picture.width, picture.height));
}

// Indexed by the channel's enumerator value, so the order here has to follow SignalChannel.
const char* const kChannelNames[] = {"яркость", "красный", "зеленый", "синий"};
constexpr Channel kChannels[] = {Channel::luminance, Channel::red, Channel::green, Channel::blue};

}  // namespace

std::vector<double> averagedProfile(PixelView picture, int row, int rowCount, Channel channel)
{
    // Integer halving makes the window symmetric: 3 gives one row on each side, 4 gives two and so
    // five rows, and 1 or less gives the row alone.
    const int half = std::max(rowCount, 1) / 2;
    const int top = std::max(row - half, 0);
    const int bottom = std::min(row + half, picture.height - 1);
    const std::size_t width = static_cast<std::size_t>(std::max(picture.width, 0));
    std::vector<double> profile(width, 0.0);
    // A window wholly outside the picture, or a picture without rows, yields zeros for each column
    // rather than a division by zero rows.
    if (top > bottom)
        return profile;
    std::vector<std::uint32_t> sums(width, 0);
    std::vector<std::uint8_t> values(width);
    for (int y = top; y <= bottom; ++y) {
        // The whole row goes in one call without forEachRun, because channelRun writes bytes and
        // keeps no sum that a long row could overflow.
        fastest().channelRun(channel, rowOf(picture, y), picture.width, values.data());
        for (std::size_t x = 0; x < width; ++x)
            sums[x] += values[x];
    }
    // The divisor is the number of rows really read: row 0 with a count of 3 averages rows 0 and 1
    // and divides by 2.
    for (std::size_t x = 0; x < width; ++x)
        profile[x] = static_cast<double>(sums[x]) / (bottom - top + 1);
    return profile;
}

RegionStatistics regionStatistics(PixelView picture, QRect region)
{
    const QRect area = clipped(picture, region);
    std::array<ChannelSums, 4> sums;
    // QRect's bottom() is the last row inside the rectangle, hence the inclusive comparison.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (const Channel channel : kChannels)
            sums[static_cast<std::size_t>(channel)].addRow(channel, rowOf(picture, y) + area.left(), area.width());
    const auto of = [&](Channel channel) { return sums[static_cast<std::size_t>(channel)].statistics(); };
    return {of(Channel::red), of(Channel::green), of(Channel::blue), of(Channel::luminance)};
}

// A byte channel is counted straight from the words; the luminance is
// computed for a row at once first, many pixels at a time.
Histogram histogram(PixelView picture, Channel channel)
{
    HistogramCounter counter;
    // Bit position of the channel's byte in a 0x00BBGGRR word. Luminance also gets 0 here, but its
    // branch below does not use the shift.
    const int shift = channel == Channel::green ? 8 : channel == Channel::blue ? 16 : 0;
    std::vector<std::uint8_t> values(static_cast<std::size_t>(std::max(picture.width, 0)));
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* words = rowOf(picture, y);
        if (channel == Channel::luminance) {
            fastest().channelRun(channel, words, picture.width, values.data());
            counter.addRow([&](int x) { return values[static_cast<std::size_t>(x)]; }, picture.width);
        } else {
            counter.addRow([&](int x) { return (words[x] >> shift) & 0xFF; }, picture.width);
        }
    }
    // Counts below the flush threshold are still in the partial histograms, so without this last
    // flush a picture of ordinary size would return all zeros.
    counter.flush();
    return counter.counts;
}

double meanSquaredError(PixelView source, PixelView processed, Channel channel)
{
    // Pictures of different sizes are compared from their common top left corner, over the smaller
    // width and the smaller height.
    const int width = std::min(source.width, processed.width);
    const int height = std::min(source.height, processed.height);
    if (width <= 0 || height <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    std::uint64_t sum = 0;
    for (int y = 0; y < height; ++y)
        forEachRun(width, [&](int from, int length) {
            sum += fastest().squaredDifferences(channel, rowOf(source, y) + from, rowOf(processed, y) + from, length);
        });
    // Converting the width before multiplying keeps the pixel count from overflowing int.
    return static_cast<double>(sum) / (static_cast<double>(width) * height);
}

double peakSignalToNoise(double meanSquaredError)
{
    // A NaN error fails this test and passes through the logarithm as NaN. An error of 65.025
    // gives 10 log10(1000) = 30 dB.
    if (meanSquaredError == 0)
        return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / meanSquaredError);
}

QString profileText(LineStandard standard, const std::vector<double>& levels)
{
    line_signal::SpreadsheetText table({QStringLiteral("Столбец"), QStringLiteral("Время, мкс"),
                                        QStringLiteral("Уровень"), QStringLiteral("Уровень, мВ")});
    for (std::size_t column = 0; column < levels.size(); ++column) {
        const double level = levels[column];
        table.addLine({QString::number(column),
                       line_signal::decimalCommaText(columnMicroseconds(standard, static_cast<double>(column)), 3),
                       line_signal::decimalCommaText(level, 2),
                       line_signal::decimalCommaText(levelMillivolts(level), 2)});
    }
    return table.toClipboardText();
}

QString decibelText(double decibels, QChar minusSign)
{
    if (std::isnan(decibels))
        return QStringLiteral("—");
    // Infinity is written out here so that only finite figures reach the decimal formatting.
    if (std::isinf(decibels))
        return decibels > 0 ? QStringLiteral("∞") : minusSign + QStringLiteral("∞");
    return line_signal::decimalCommaText(decibels, 2, minusSign);
}

namespace {

// Shared by the file and the clipboard text, so both have the same heading and 256 lines, values
// with no pixels included.
line_signal::SpreadsheetText histogramsTable(const Histogram& source, const Histogram& processed)
{
    line_signal::SpreadsheetText table({QStringLiteral("Уровень"), QStringLiteral("Вход"), QStringLiteral("Выход")});
    for (std::size_t value = 0; value < 256; ++value)
        table.addLine({QString::number(value), QString::number(source[value]), QString::number(processed[value])});
    return table;
}

}  // namespace

QByteArray histogramsFile(const Histogram& source, const Histogram& processed)
{
    return histogramsTable(source, processed).toUtf8();
}

namespace {

// The statistics' table, or its channels with "—" for every figure where
// there are none.
QString statisticsTable(const RegionStatistics* statistics)
{
    line_signal::SpreadsheetText table({QStringLiteral("Канал"), QStringLiteral("Среднее"), QStringLiteral("СКО"),
                                        QStringLiteral("Минимум"), QStringLiteral("Максимум"),
                                        QStringLiteral("ОСШ, дБ")});
    // The order of the table's lines, with luminance last; it is independent of kChannelNames,
    // where names are looked up by channel.
    constexpr Channel kRows[] = {Channel::red, Channel::green, Channel::blue, Channel::luminance};
    for (const Channel channel : kRows) {
        const QString name = QString::fromUtf8(kChannelNames[static_cast<int>(channel)]);
        // A null pointer stands for no region chosen; the same four lines are still written, so
        // the table keeps its shape.
        if (!statistics) {
            const QString none = QStringLiteral("—");
            table.addLine({name, none, none, none, none, none});
            continue;
        }
        const ChannelStatistics& figures = channel == Channel::red     ? statistics->red
                                           : channel == Channel::green ? statistics->green
                                           : channel == Channel::blue  ? statistics->blue
                                                                       : statistics->luminance;
        table.addLine({name, line_signal::decimalCommaText(figures.mean, 2),
                       line_signal::decimalCommaText(figures.deviation, 2), QString::number(figures.minimum),
                       QString::number(figures.maximum), decibelText(figures.snrDecibels, QLatin1Char('-'))});
    }
    return table.toClipboardText();
}

}  // namespace

QString statisticsText(const RegionStatistics& statistics) { return statisticsTable(&statistics); }

QString emptyStatisticsText() { return statisticsTable(nullptr); }

QString histogramsText(const Histogram& source, const Histogram& processed, double meanSquaredError)
{
    line_signal::SpreadsheetText table = histogramsTable(source, processed);
    table.addLine({QStringLiteral("MSE"), std::isnan(meanSquaredError)
                                              ? QStringLiteral("—")
                                              : line_signal::decimalCommaText(meanSquaredError, 2)});
    // A NaN error gives "—" on both closing lines, while an error of 0 gives "∞" here.
    table.addLine({QStringLiteral("PSNR, дБ"), decibelText(peakSignalToNoise(meanSquaredError), QLatin1Char('-'))});
    return table.toClipboardText();
}

}  // namespace oscilloscope
