#include "TelevisionLine.h"

#include "signal/rules/SignalLevels.h"
#include "signal/rules/SpreadsheetText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace oscilloscope {
namespace {

// The figures of one line standard, times in microseconds after 0H (the
// half-amplitude point of the line sync's leading edge), levels in millivolts
// with blanking at 0 mV.
struct LineTiming {
    int samplesPerLine;  // at 13.5 MHz: the line period
    double syncWidth;    // between the sync edges' half-amplitude points
    double frontPorch;   // from the end of the active line to 0H
    double blankingEnd;  // from 0H to the start of the active line
    double syncLevel;
    double blackLevel;
    double whiteLevel;
    double subcarrierMegahertz;
    double burstStart;  // the burst envelope's half-amplitude points
    double burstCycles;
    double burstAmplitude;  // half the peak-to-peak swing
};

// 140 IRE make one volt.
constexpr double kMillivoltsPerIre = 1000.0 / 140.0;

// 625 lines, 50 fields (BT.470 / BT.1700 B, G, D, K; PAL colour).
constexpr LineTiming kLines625{.samplesPerLine = 864,
                               .syncWidth = 4.7,
                               .frontPorch = 1.5,
                               .blankingEnd = 10.5,
                               .syncLevel = -300.0,
                               .blackLevel = 0.0,
                               .whiteLevel = 700.0,
                               .subcarrierMegahertz = 4.43361875,
                               .burstStart = 5.6,
                               .burstCycles = 10.0,
                               .burstAmplitude = 150.0};
// 525 lines, 60 fields (SMPTE 170M; NTSC colour): the subcarrier is 5 MHz x
// 63 / 88, the burst starts 19 of its cycles after 0H, black lies 7.5 IRE
// above blanking.
constexpr double kNtscSubcarrierMegahertz = 5.0 * 63 / 88;
constexpr LineTiming kLines525{.samplesPerLine = 858,
                               .syncWidth = 4.7,
                               .frontPorch = 1.5,
                               .blankingEnd = 9.2,
                               .syncLevel = -40.0 * kMillivoltsPerIre,
                               .blackLevel = 7.5 * kMillivoltsPerIre,
                               .whiteLevel = 100.0 * kMillivoltsPerIre,
                               .subcarrierMegahertz = kNtscSubcarrierMegahertz,
                               .burstStart = 19.0 / kNtscSubcarrierMegahertz,
                               .burstCycles = 9.0,
                               .burstAmplitude = 20.0 * kMillivoltsPerIre};

const LineTiming& timingOf(LineStandard standard) { return standard == LineStandard::lines625 ? kLines625 : kLines525; }

// The finest drawing asked for: 640 000 samples over a line.
constexpr double kFinestSamplesPerSecond = 1e10;
// The last picture column the active line can show.
constexpr double kLastColumn = 719;
// The 10-90 % times of the edges: the sync's, and the blanking's and the
// burst envelope's.
constexpr double kSyncEdge = 0.2;
constexpr double kBlankingEdge = 0.3;

// A raised-cosine step from 0 to 1 whose half-amplitude point lies at centre
// and which takes rise10to90 microseconds from 10 % to 90 %. The whole step
// is 1 / 0.5903 times longer than its 10-90 % time: the cosine's half period
// from 0 to pi, of which acos(0.8) .. acos(-0.8) lie between 10 % and 90 %.
double smoothStep(double t, double centre, double rise10to90)
{
    static const double kTenToNinetyShare = (std::acos(-0.8) - std::acos(0.8)) / std::numbers::pi;
    const double duration = rise10to90 / kTenToNinetyShare;
    const double phase = (t - centre) / duration + 0.5;
    if (phase <= 0)
        return 0;
    if (phase >= 1)
        return 1;
    return 0.5 * (1 - std::cos(std::numbers::pi * phase));
}

// 1 between the half-amplitude points start and end, with smooth edges.
double pulse(double t, double start, double end, double rise10to90)
{
    return smoothStep(t, start, rise10to90) * (1 - smoothStep(t, end, rise10to90));
}

// A picture column's signal in the active part: Y alone, or Y with the two
// colour differences that modulate the subcarrier, each on the scale 0..1
// from black to white.
struct ColumnSignal {
    double luma, u, v;
};

// The composite signal's luma and colour differences by the standard's own
// weights (0.299, 0.587, 0.114; U = 0.493 (B - Y), V = 0.877 (R - Y)), which
// leave a grey without colour; the luminance choice takes the trace's rule.
ColumnSignal columnSignal(LineContent content, toolkit::TColor colour)
{
    const double red = toolkit::redOf(colour) / 255.0;
    const double green = toolkit::greenOf(colour) / 255.0;
    const double blue = toolkit::blueOf(colour) / 255.0;
    if (content == LineContent::luminance)
        return {line_signal::channelValue(line_signal::SignalChannel::luminance, colour) / 255.0, 0, 0};
    const double luma = 0.299 * red + 0.587 * green + 0.114 * blue;
    return {luma, 0.493 * (blue - luma), 0.877 * (red - luma)};
}

// The row's signal at a fractional column, linear between the columns as the
// reconstruction after a converter draws it; columns before the first and
// after the last take the first and last, a row too short is black after its
// end.
ColumnSignal rowSignalAt(const std::vector<ColumnSignal>& row, double column)
{
    const auto at = [&](double index) {
        const int clamped = static_cast<int>(std::clamp(index, 0.0, kLastColumn));
        return clamped < static_cast<int>(row.size()) ? row[clamped] : ColumnSignal{0, 0, 0};
    };
    const double left = std::floor(column);
    const double share = column - left;
    const ColumnSignal a = at(left);
    const ColumnSignal b = at(left + 1);
    return {a.luma + share * (b.luma - a.luma), a.u + share * (b.u - a.u), a.v + share * (b.v - a.v)};
}

}  // namespace

// The line is the sum of three parts, each shaped by its smooth edges: the
// sync pulse (with the next line's leading edge at the period's end), the
// burst in the back porch, and the active part gated by the blanking. The
// subcarrier's phase is taken from each line's 0H. PAL's V component and
// burst change sign from line to line: odd lines carry +V and the burst at
// +135 degrees from the U axis, even lines -V and -135 degrees. NTSC is
// written in its U/V form, Y + U sin wt + V cos wt with the burst at 180
// degrees: the I/Q form of SMPTE 170M is the same signal on axes turned by 33
// degrees when I and Q are given the same bandwidth, as they are here.
LineLevels lineLevels(LineStandard standard)
{
    const LineTiming& timing = timingOf(standard);
    return {.sync = timing.syncLevel, .blanking = 0, .black = timing.blackLevel, .white = timing.whiteLevel};
}

std::vector<ReferenceMark> referenceMarks(LineStandard standard)
{
    const LineLevels levels = lineLevels(standard);
    const auto named = [](const QString& name, double millivolts) {
        const int decimals = millivolts == std::round(millivolts) ? 0 : 1;
        return ReferenceMark{millivolts, name + QLatin1Char(' ') + decimalText(millivolts, decimals) +
                                             QStringLiteral(" мВ")};
    };
    std::vector<ReferenceMark> marks;
    if (levels.black == levels.blanking) {
        marks.push_back(named(QStringLiteral("гашение, чёрное"), levels.blanking));
    } else {
        marks.push_back(named(QStringLiteral("гашение"), levels.blanking));
        marks.push_back(named(QStringLiteral("чёрное"), levels.black));
    }
    marks.push_back(named(QStringLiteral("белое"), levels.white));
    return marks;
}

std::vector<double> televisionLine(LineStandard standard, LineContent content, const std::vector<toolkit::TColor>& row,
                                   int lineNumber, double samplesPerSecond)
{
    // A rate the drawing cannot mean (none, or finer than 0.1 ns) draws
    // nothing rather than fill the memory.
    if (!(samplesPerSecond > 0 && samplesPerSecond <= kFinestSamplesPerSecond))
        return {};
    const LineTiming& timing = timingOf(standard);
    const double period = timing.samplesPerLine / kSamplesPerMicrosecond;
    const double activeEnd = period - timing.frontPorch;
    const double burstEnd = timing.burstStart + timing.burstCycles / timing.subcarrierMegahertz;
    const bool pal = standard == LineStandard::lines625;
    const double vSign = pal && lineNumber % 2 == 0 ? -1.0 : 1.0;
    const double burstPhase = pal ? vSign * 0.75 * std::numbers::pi : std::numbers::pi;
    const double omega = 2 * std::numbers::pi * timing.subcarrierMegahertz;
    const double firstColumn = columnMicroseconds(standard, 0);

    std::vector<ColumnSignal> columns;
    columns.reserve(row.size());
    for (const toolkit::TColor colour : row)
        columns.push_back(columnSignal(content, colour));

    const double microsecondsPerSample = 1e6 / samplesPerSecond;
    const int count = static_cast<int>(std::ceil(period / microsecondsPerSample - 1e-9));
    std::vector<double> samples(static_cast<std::size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index) {
        const double t = index * microsecondsPerSample;
        const double sync = pulse(t, 0, timing.syncWidth, kSyncEdge) + smoothStep(t, period, kSyncEdge);
        double level = sync * timing.syncLevel;
        const double burstGate = pulse(t, timing.burstStart, burstEnd, kBlankingEdge);
        if (burstGate > 0)
            level += burstGate * timing.burstAmplitude * std::sin(omega * t + burstPhase);
        const double activeGate = pulse(t, timing.blankingEnd, activeEnd, kBlankingEdge);
        if (activeGate > 0) {
            const double column = (t - firstColumn) * kSamplesPerMicrosecond;
            const ColumnSignal signal = rowSignalAt(columns, column);
            const double chroma = signal.u * std::sin(omega * t) + vSign * signal.v * std::cos(omega * t);
            level +=
                activeGate * (timing.blackLevel + (timing.whiteLevel - timing.blackLevel) * (signal.luma + chroma));
        }
        samples[static_cast<std::size_t>(index)] = level;
    }
    return samples;
}

namespace {

line_signal::SpreadsheetText televisionLineTable(LineStandard standard, LineContent content,
                                                 const std::vector<toolkit::TColor>& row, int lineNumber)
{
    const std::vector<double> samples =
        televisionLine(standard, content, row, lineNumber, kSamplesPerMicrosecond * 1e6);
    line_signal::SpreadsheetText table({QStringLiteral("Время, мкс"), QStringLiteral("Уровень, мВ")});
    for (std::size_t index = 0; index < samples.size(); ++index)
        table.addLine({line_signal::decimalCommaText(static_cast<double>(index) / kSamplesPerMicrosecond, 3),
                       line_signal::decimalCommaText(samples[index], 3)});
    return table;
}

}  // namespace

QByteArray televisionLineFile(LineStandard standard, LineContent content, const std::vector<toolkit::TColor>& row,
                              int lineNumber)
{
    return televisionLineTable(standard, content, row, lineNumber).toUtf8();
}

QString televisionLineText(LineStandard standard, LineContent content, const std::vector<toolkit::TColor>& row,
                           int lineNumber)
{
    return televisionLineTable(standard, content, row, lineNumber).toClipboardText();
}

TelevisionLineName televisionLineOf(LineStandard standard, int pictureRow, int pictureRows)
{
    if (pictureRow < 0 || pictureRow >= pictureRows)
        return {0, 0};
    // The first active line of the field whose line lies on top, and of the
    // other field, each carrying every second row.
    const bool lines625 = standard == LineStandard::lines625;
    const int activeRows = lines625 ? 576 : 486;
    const TelevisionLineName top = lines625 ? TelevisionLineName{1, 23} : TelevisionLineName{2, 283};
    const TelevisionLineName below = lines625 ? TelevisionLineName{2, 336} : TelevisionLineName{1, 21};
    const int frameRow = static_cast<int>(static_cast<long long>(pictureRow) * activeRows / pictureRows);
    const TelevisionLineName& field = frameRow % 2 == 0 ? top : below;
    return {field.field, field.line + frameRow / 2};
}

}  // namespace oscilloscope
