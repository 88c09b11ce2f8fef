#include "Measurements.h"

#include "Scales.h"

#include "signal/SpreadsheetText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace oscilloscope {
namespace {

int valueAt(PixelView picture, int x, int y, Channel channel)
{
    const toolkit::TColor colour = picture.words[y * picture.stride + x] & 0x00FFFFFFu;
    return linesignal::channelValue(channel, colour);
}

// Mean, deviation, minimum and maximum from a channel's histogram: 256 terms
// whatever the region's size, the deviation summed about the mean.
ChannelStatistics statisticsOf(const Histogram& counts)
{
    std::uint64_t pixels = 0;
    std::uint64_t sum = 0;
    for (int value = 0; value < 256; ++value) {
        pixels += counts[value];
        sum += counts[value] * static_cast<std::uint64_t>(value);
    }
    if (pixels == 0)
        return {0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN()};
    const double mean = static_cast<double>(sum) / static_cast<double>(pixels);
    double squares = 0;
    for (int value = 0; value < 256; ++value)
        squares += static_cast<double>(counts[value]) * (value - mean) * (value - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(pixels));
    const auto first = std::find_if(counts.begin(), counts.end(), [](std::uint64_t n) { return n != 0; });
    const auto last = std::find_if(counts.rbegin(), counts.rend(), [](std::uint64_t n) { return n != 0; });
    const int minimum = static_cast<int>(first - counts.begin());
    const int maximum = 255 - static_cast<int>(last - counts.rbegin());
    double snr = std::numeric_limits<double>::quiet_NaN();
    if (mean > 0)
        snr = deviation > 0 ? 20 * std::log10(mean / deviation) : std::numeric_limits<double>::infinity();
    return {mean, deviation, minimum, maximum, snr};
}

QRect clipped(PixelView picture, QRect region)
{
    return region.normalized().intersected(QRect(0, 0, picture.width, picture.height));
}

const char* const kChannelNames[] = {"яркость", "красный", "зеленый", "синий"};

}  // namespace

std::vector<double> averagedProfile(PixelView picture, int row, int rowCount, Channel channel)
{
    const int half = std::max(rowCount, 1) / 2;
    const int top = std::max(row - half, 0);
    const int bottom = std::min(row + half, picture.height - 1);
    std::vector<double> profile(static_cast<std::size_t>(std::max(picture.width, 0)), 0.0);
    if (top > bottom)
        return profile;
    for (int x = 0; x < picture.width; ++x) {
        int sum = 0;
        for (int y = top; y <= bottom; ++y)
            sum += valueAt(picture, x, y, channel);
        profile[static_cast<std::size_t>(x)] = static_cast<double>(sum) / (bottom - top + 1);
    }
    return profile;
}

RegionStatistics regionStatistics(PixelView picture, QRect region)
{
    const QRect area = clipped(picture, region);
    std::array<Histogram, 4> counts{};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            for (const Channel channel : {Channel::luminance, Channel::red, Channel::green, Channel::blue})
                ++counts[static_cast<int>(channel)][valueAt(picture, x, y, channel)];
    return {statisticsOf(counts[static_cast<int>(Channel::red)]),
            statisticsOf(counts[static_cast<int>(Channel::green)]),
            statisticsOf(counts[static_cast<int>(Channel::blue)]),
            statisticsOf(counts[static_cast<int>(Channel::luminance)])};
}

Histogram histogram(PixelView picture, Channel channel)
{
    Histogram counts{};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ++counts[valueAt(picture, x, y, channel)];
    return counts;
}

double meanSquaredError(PixelView source, PixelView processed, Channel channel)
{
    const int width = std::min(source.width, processed.width);
    const int height = std::min(source.height, processed.height);
    if (width <= 0 || height <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    std::uint64_t sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int difference = valueAt(source, x, y, channel) - valueAt(processed, x, y, channel);
            sum += static_cast<std::uint64_t>(difference * difference);
        }
    return static_cast<double>(sum) / (static_cast<double>(width) * height);
}

double peakSignalToNoise(double meanSquaredError)
{
    if (meanSquaredError == 0)
        return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / meanSquaredError);
}

QString decibelText(double decibels)
{
    if (std::isnan(decibels))
        return QStringLiteral("—");
    if (std::isinf(decibels))
        return decibels > 0 ? QStringLiteral("∞") : QStringLiteral("−∞");
    return decimalText(decibels, 2);
}

QByteArray histogramsFile(const Histogram& source, const Histogram& processed)
{
    linesignal::SpreadsheetText text({QStringLiteral("Уровень"), QStringLiteral("Вход"), QStringLiteral("Выход")});
    for (int value = 0; value < 256; ++value)
        text.addLine({QString::number(value), QString::number(source[value]), QString::number(processed[value])});
    return text.toUtf8();
}

QString statisticsText(const RegionStatistics& statistics)
{
    QString text = QStringLiteral("Канал\tСреднее\tСКО\tМинимум\tМаксимум\tОСШ, дБ\n");
    const std::pair<Channel, const ChannelStatistics*> rows[] = {{Channel::red, &statistics.red},
                                                                 {Channel::green, &statistics.green},
                                                                 {Channel::blue, &statistics.blue},
                                                                 {Channel::luminance, &statistics.luminance}};
    for (const auto& [channel, figures] : rows)
        text += QStringList{QString::fromUtf8(kChannelNames[static_cast<int>(channel)]),
                            decimalText(figures->mean, 2),
                            decimalText(figures->deviation, 2),
                            QString::number(figures->minimum),
                            QString::number(figures->maximum),
                            decibelText(figures->snrDecibels)}
                    .join(QLatin1Char('\t')) +
                QLatin1Char('\n');
    return text;
}

QString histogramsText(const Histogram& source, const Histogram& processed, double meanSquaredError)
{
    QString text = QStringLiteral("Уровень\tВход\tВыход\n");
    for (int value = 0; value < 256; ++value)
        text += QStringLiteral("%1\t%2\t%3\n").arg(value).arg(source[value]).arg(processed[value]);
    text += QStringLiteral("MSE\t%1\n")
                .arg(std::isnan(meanSquaredError) ? QStringLiteral("—") : decimalText(meanSquaredError, 2));
    text += QStringLiteral("PSNR, дБ\t%1\n").arg(decibelText(peakSignalToNoise(meanSquaredError)));
    return text;
}

}  // namespace oscilloscope
