#pragma once

#include "Scales.h"

#include "signal/rules/SignalLevels.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The measurements a lab report takes of a picture: a profile averaged over
// rows, a region's statistics, histograms, and the error of a processed
// picture against its source.
namespace oscilloscope {

// A picture as the measurements read it: 0x00BBGGRR words (red in the low
// byte, the top byte ignored), row y starting at words + y * stride.
struct PixelView {
    const std::uint32_t* words;
    int width;
    int height;
    std::ptrdiff_t stride;
};

// The signal measured: the luminance by the trace's rule, or one channel.
using Channel = line_signal::SignalChannel;

// The mean signal, column by column, of rowCount rows (1, 3 .. 15) centred on
// row; rows beyond the picture's top or bottom are left out of the mean. An
// even count takes the odd count above it.
std::vector<double> averagedProfile(PixelView picture, int row, int rowCount, Channel channel);

// A signal of picture columns (a traced row's, or an averaged profile) as the
// text "Копировать" puts on the clipboard: a heading, then per column its
// number, time in microseconds, level and millivolts, tab-separated with the
// decimal comma.
QString profileText(LineStandard standard, const std::vector<double>& levels);

// A channel's statistics over a region. snrDecibels is 20 log10(mean /
// deviation): +infinity for a region of one value (deviation 0) other than 0,
// and NaN where the mean is 0 as well (no signal to speak of).
struct ChannelStatistics {
    double mean;
    double deviation;  // the population's standard deviation
    int minimum;
    int maximum;
    double snrDecibels;
};
struct RegionStatistics {
    ChannelStatistics red, green, blue, luminance;
};

// The statistics of the region's pixels, the region clipped to the picture.
// An empty region yields zero everywhere and a NaN SNR.
RegionStatistics regionStatistics(PixelView picture, QRect region);

// The count of pixels at each value 0..255 of a channel.
using Histogram = std::array<std::uint64_t, 256>;
Histogram histogram(PixelView picture, Channel channel);

// The mean of the squared differences of a channel between two pictures, over
// the part both cover.
double meanSquaredError(PixelView source, PixelView processed, Channel channel);

// 10 log10(255^2 / MSE) in decibels; +infinity for equal pictures (MSE 0).
double peakSignalToNoise(double meanSquaredError);

// A figure in decibels to two decimals with the decimal comma; "∞" for
// +infinity and "—" for NaN. Readouts write a negative figure with the minus
// sign U+2212, the copied tables with the hyphen-minus a spreadsheet reads.
QString decibelText(double decibels, QChar minusSign = QChar(0x2212));

// The histograms of the source and the processed picture as a file for a
// spreadsheet, the way the line signal file is written: a heading in Russian,
// then one line per value 0..255 with its two counts.
QByteArray histogramsFile(const Histogram& source, const Histogram& processed);

// The texts "Копировать" puts on the clipboard, tab-separated for a
// spreadsheet: the statistics as a table of lines (one per channel), the
// histograms as the file's lines, with the MSE and PSNR beneath.
QString statisticsText(const RegionStatistics& statistics);
// The same table before a region is chosen: every figure "—".
QString emptyStatisticsText();
QString histogramsText(const Histogram& source, const Histogram& processed, double meanSquaredError);

}  // namespace oscilloscope
