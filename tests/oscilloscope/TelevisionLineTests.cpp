// The whole television line checked against the figures of the two line
// standards, written out here from the standards themselves and measured in
// the saved file the way one would on an oscilloscope: half-amplitude points,
// flat levels, zero crossings and a sine fitted to the burst.
#include "oscilloscope/rules/TelevisionLine.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using namespace oscilloscope;

namespace {

constexpr double kSamplesPerMicrosecond = 13.5;
constexpr double kMillivoltsPerIre = 1000.0 / 140.0;

// The figures of a line standard, times in microseconds after 0H, levels in
// millivolts above blanking.
struct Standard {
    const char* name;
    LineStandard id;
    int samples;  // at 13.5 MHz
    double period;
    double syncLevel, blackLevel, whiteLevel;
    double syncWidth, syncTolerance;
    double frontPorch, blankingEnd;
    double blankingLeast, blankingMost;
    double subcarrierMegahertz;
    double burstStart, burstStartTolerance;
    double burstCycles;
    double burstPeakToPeak;
    int firstColumnSample;  // the active line's sample 0 after 0H
};

// BT.470 / BT.1700 B, G, D, K with PAL colour.
const Standard kLines625{.name = "625",
                         .id = LineStandard::lines625,
                         .samples = 864,
                         .period = 64.0,
                         .syncLevel = -300,
                         .blackLevel = 0,
                         .whiteLevel = 700,
                         .syncWidth = 4.7,
                         .syncTolerance = 0.2,
                         .frontPorch = 1.5,
                         .blankingEnd = 10.5,
                         .blankingLeast = 12.0 - 0.3,
                         .blankingMost = 12.0,
                         .subcarrierMegahertz = 4.43361875,
                         .burstStart = 5.6,
                         .burstStartTolerance = 0.1,
                         .burstCycles = 10,
                         .burstPeakToPeak = 300,
                         .firstColumnSample = 132};
// SMPTE 170M: levels in IRE, 140 IRE to the volt, black at 7.5 IRE; the
// subcarrier 5 MHz x 63 / 88 (3 579 545.45 Hz); the burst begins 19 subcarrier
// cycles after 0H.
constexpr double kNtscSubcarrier = 5.0 * 63 / 88;
const Standard kLines525{.name = "525",
                         .id = LineStandard::lines525,
                         .samples = 858,
                         .period = 63.556,
                         .syncLevel = -40 * kMillivoltsPerIre,
                         .blackLevel = 7.5 * kMillivoltsPerIre,
                         .whiteLevel = 100 * kMillivoltsPerIre,
                         .syncWidth = 4.7,
                         .syncTolerance = 0.1,
                         .frontPorch = 1.5,
                         .blankingEnd = 9.2,
                         .blankingLeast = 10.9 - 0.2,
                         .blankingMost = 10.9 + 0.2,
                         .subcarrierMegahertz = kNtscSubcarrier,
                         .burstStart = 19 / kNtscSubcarrier,
                         .burstStartTolerance = 0.1,
                         .burstCycles = 9,
                         .burstPeakToPeak = 40 * kMillivoltsPerIre,
                         .firstColumnSample = 122};

// A row of the picture with what the trace makes of each colour: the
// luminance by its rule (0.30 R + 0.59 G + 0.11 B, a hair under, truncated),
// written out.
struct Column {
    int red, green, blue;
    int traceLuminance;
};

std::vector<Column> rampRow()
{
    std::vector<Column> row;
    for (int column = 0; column < 720; ++column) {
        const int v = column * 255 / 719;
        row.push_back({v, v, v, std::max(v - 1, 0)});  // a grey v gives v - 1
    }
    return row;
}

std::vector<Column> greyRow() { return std::vector<Column>(720, Column{128, 128, 128, 127}); }

// 100 % white, then the 75 % bars, 90 columns each.
std::vector<Column> colourBarsRow()
{
    const Column bars[] = {{255, 255, 255, 254}, {191, 191, 0, 169}, {0, 191, 191, 133}, {0, 191, 0, 112},
                           {191, 0, 191, 78},    {191, 0, 0, 57},    {0, 0, 191, 21},    {0, 0, 0, 0}};
    std::vector<Column> row;
    for (const Column& bar : bars)
        row.insert(row.end(), 90, bar);
    return row;
}

std::vector<toolkit::TColor> coloursOf(const std::vector<Column>& row)
{
    std::vector<toolkit::TColor> colours;
    for (const Column& c : row)
        colours.push_back(static_cast<toolkit::TColor>(c.red | c.green << 8 | c.blue << 16));
    return colours;
}

// The samples and the times written beside them; the measurements take each
// sample's exact time, as the written times are rounded to the nanosecond.
struct Samples {
    double perMicrosecond = kSamplesPerMicrosecond;
    std::vector<double> writtenTimes, levels;
    // The first sample at or after a time.
    int at(double microseconds) const { return static_cast<int>(std::ceil(microseconds * perMicrosecond - 1e-9)); }
    double time(int index) const { return index / perMicrosecond; }
    double level(int index) const { return levels[static_cast<std::size_t>(index)]; }
    int count() const { return static_cast<int>(levels.size()); }
};

double numberOf(const QString& field) { return QString(field).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

// Reads the file as a spreadsheet would, failing the test at the first line
// out of form.
std::optional<Samples> readLineFile(const QByteArray& file)
{
    if (!file.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    if (file.count('\n') != file.count("\r\n") || !file.endsWith("\r\n"))
        return std::nullopt;
    QStringList lines = QString::fromUtf8(file.mid(3)).split(QStringLiteral("\r\n"));
    lines.removeLast();
    if (lines.isEmpty() || lines.takeFirst() != QStringLiteral("Время, мкс;Уровень, мВ"))
        return std::nullopt;
    const QRegularExpression form(QStringLiteral("^(\\d+,\\d{3});(-?\\d+,\\d{3})$"));
    Samples samples;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = form.match(line);
        if (!match.hasMatch()) {
            ADD_FAILURE() << "a line out of form: " << line.toStdString();
            return std::nullopt;
        }
        samples.writtenTimes.push_back(numberOf(match.captured(1)));
        samples.levels.push_back(numberOf(match.captured(2)));
    }
    return samples;
}

// The time at which the signal first passes threshold between two times,
// linear between the samples either side.
std::optional<double> crossing(const Samples& s, double threshold, double from, double to)
{
    for (int k = std::max(s.at(from), 1); k < s.count() && s.time(k) <= to; ++k) {
        const double before = s.level(k - 1) - threshold;
        const double after = s.level(k) - threshold;
        if (after == 0)
            return s.time(k);
        if ((before < 0) != (after < 0))
            return s.time(k - 1) + (s.time(k) - s.time(k - 1)) * before / (before - after);
    }
    return std::nullopt;
}

// The largest distance of the samples between two times from a level.
double largestDeviation(const Samples& s, double from, double to, double level)
{
    double largest = 0;
    for (int k = s.at(from); k < s.count() && s.time(k) <= to; ++k)
        largest = std::max(largest, std::abs(s.level(k) - level));
    return largest;
}

// a sin wt + b cos wt + c fitted to the samples between two times by least
// squares, w the given subcarrier, with the largest residual.
struct SineFit {
    double sine, cosine, offset, residual;
    double amplitude() const { return std::hypot(sine, cosine); }
    double phaseDegrees() const { return std::atan2(cosine, sine) * 180 / std::numbers::pi; }
};

SineFit fitSine(const Samples& s, double megahertz, double from, double to)
{
    const double omega = 2 * std::numbers::pi * megahertz;
    // The normal equations of the three unknowns, solved by Cramer's rule.
    double m[3][3] = {}, r[3] = {};
    for (int k = s.at(from); s.time(k) <= to; ++k) {
        const double basis[3] = {std::sin(omega * s.time(k)), std::cos(omega * s.time(k)), 1};
        for (int i = 0; i < 3; ++i) {
            r[i] += basis[i] * s.level(k);
            for (int j = 0; j < 3; ++j)
                m[i][j] += basis[i] * basis[j];
        }
    }
    const auto determinant = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double solution[3];
    for (int unknown = 0; unknown < 3; ++unknown) {
        double replaced[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                replaced[i][j] = j == unknown ? r[i] : m[i][j];
        solution[unknown] = determinant(replaced) / determinant(m);
    }
    SineFit fit{solution[0], solution[1], solution[2], 0};
    for (int k = s.at(from); s.time(k) <= to; ++k) {
        const double model =
            fit.sine * std::sin(omega * s.time(k)) + fit.cosine * std::cos(omega * s.time(k)) + fit.offset;
        fit.residual = std::max(fit.residual, std::abs(s.level(k) - model));
    }
    return fit;
}

// The frequency from the zero crossings between two times, in MHz.
double zeroCrossingMegahertz(const Samples& s, double from, double to)
{
    std::vector<double> crossings;
    double t = from;
    while (const std::optional<double> at = crossing(s, 0, t, to)) {
        crossings.push_back(*at);
        t = *at + 1 / s.perMicrosecond;
    }
    if (crossings.size() < 2)
        return 0;
    return (static_cast<double>(crossings.size()) - 1) / 2 / (crossings.back() - crossings.front());
}

// Where the burst's envelope passes a share of its amplitude near a time: each
// sample divided by the fitted sine where the sine is large enough to divide
// by, linear between such samples, within 0.4 us (clear of the sync).
std::optional<double> burstEnvelopeCrossing(const Samples& s, const SineFit& fit, double megahertz, double near,
                                            double share = 0.5)
{
    const double omega = 2 * std::numbers::pi * megahertz;
    std::optional<std::pair<double, double>> previous;
    for (int k = s.at(near - 0.4); s.time(k) <= near + 0.4; ++k) {
        const double carrier = fit.sine * std::sin(omega * s.time(k)) + fit.cosine * std::cos(omega * s.time(k));
        if (std::abs(carrier) < 0.5 * fit.amplitude())
            continue;
        const double envelope = s.level(k) / carrier;
        if (previous && (previous->second < share) != (envelope < share))
            return previous->first +
                   (s.time(k) - previous->first) * (share - previous->second) / (envelope - previous->second);
        previous = {s.time(k), envelope};
    }
    return std::nullopt;
}

struct LineCase {
    const Standard* standard;
    LineContent content;
    const char* rowName;
    std::vector<Column> (*row)();
    int lineNumber;
};

std::string nameOf(const LineCase& c)
{
    return std::string("lines") + c.standard->name +
           (c.content == LineContent::luminance ? " luminance " : " composite ") + c.rowName + " line " +
           std::to_string(c.lineNumber);
}

// One case's file as read, with the checks every case goes through.
class WholeLine {
public:
    explicit WholeLine(const LineCase& c) : c_(c), standard(*c.standard), row(c.row())
    {
        const std::optional<Samples> file =
            readLineFile(televisionLineFile(standard.id, c.content, coloursOf(row), c.lineNumber));
        if (file)
            samples = *file;
    }
    bool read() const { return samples.count() > 0; }

    void holdsOneLinePeriodOfSamplesAt13_5MHzFrom0H() const
    {
        ASSERT_EQ(samples.count(), standard.samples);
        EXPECT_NEAR(standard.samples / kSamplesPerMicrosecond, standard.period, 0.001);
        for (int k = 0; k < samples.count(); ++k)
            ASSERT_NEAR(samples.writtenTimes[static_cast<std::size_t>(k)], k / kSamplesPerMicrosecond, 0.0005) << k;
    }

    void hasItsSyncAtTheStandardsLevelAndWidth() const
    {
        // 0H is the half-amplitude point of the sync's leading edge.
        EXPECT_NEAR(samples.level(0), standard.syncLevel / 2, 0.0005);
        EXPECT_LE(largestDeviation(samples, 0.3, standard.syncWidth - 0.3, standard.syncLevel), 0.0005);
        const std::optional<double> trailingEdge = crossing(samples, standard.syncLevel / 2, 1.0, 6.0);
        ASSERT_TRUE(trailingEdge);
        EXPECT_NEAR(*trailingEdge, standard.syncWidth, 0.02);
        EXPECT_NEAR(*trailingEdge, standard.syncWidth, standard.syncTolerance);
    }

    void blanksItsPorchesAtZero() const
    {
        EXPECT_LE(largestDeviation(samples, standard.syncWidth + 0.2, standard.burstStart - 0.3, 0), 0.0005);
        EXPECT_LE(largestDeviation(samples, burstEnd + 0.4, standard.blankingEnd - 0.3, 0), 0.0005);
        EXPECT_LE(largestDeviation(samples, activeEnd + 0.3, standard.period - 0.2, 0), 0.0005);
    }

    void carriesTheBurstOfTheStandard() const
    {
        const double from = standard.burstStart + 0.35, to = burstEnd - 0.35;
        EXPECT_NEAR(zeroCrossingMegahertz(samples, from, to), standard.subcarrierMegahertz,
                    0.01 * standard.subcarrierMegahertz);
        const SineFit fit = fitSine(samples, standard.subcarrierMegahertz, from, to);
        EXPECT_LE(fit.residual, 0.002) << "not a sine of the subcarrier's frequency";
        EXPECT_NEAR(fit.offset, 0, 0.002) << "centred on blanking";
        EXPECT_NEAR(2 * fit.amplitude(), standard.burstPeakToPeak, 0.01);
        const double phase = standard.id == LineStandard::lines625 ? vSign() * 135 : 180;
        EXPECT_NEAR(std::remainder(fit.phaseDegrees() - phase, 360), 0, 0.1);

        const std::optional<double> start =
            burstEnvelopeCrossing(samples, fit, standard.subcarrierMegahertz, standard.burstStart);
        const std::optional<double> end = burstEnvelopeCrossing(samples, fit, standard.subcarrierMegahertz, burstEnd);
        ASSERT_TRUE(start && end);
        EXPECT_NEAR(*start, standard.burstStart, 0.03);
        EXPECT_NEAR(*start, standard.burstStart, standard.burstStartTolerance);
        EXPECT_NEAR((*end - *start) * standard.subcarrierMegahertz, standard.burstCycles, 0.15);
    }

    void showsTheRowOnTheDigitalTimeAxisBetweenTheBlankingEdges() const
    {
        int checked = 0;
        for (int k = samples.at(standard.blankingEnd + 0.3); samples.time(k) <= activeEnd - 0.3; ++k) {
            const Column& c = row[static_cast<std::size_t>(k - standard.firstColumnSample)];
            ASSERT_NEAR(samples.level(k), expectedActive(c, samples.time(k)), 0.0006) << "sample " << k;
            ++checked;
        }
        EXPECT_GT(checked, 690);
    }

    // The active line begins and ends where the signal passes half of the
    // picture's level at either end, if that lies clear of blanking.
    void beginsAndEndsTheActiveLineWithTheStandardsBlanking() const
    {
        const double first =
            expectedActive(row[static_cast<std::size_t>(samples.at(standard.blankingEnd) - standard.firstColumnSample)],
                           standard.blankingEnd);
        const double last = expectedActive(
            row[static_cast<std::size_t>(samples.at(activeEnd) - standard.firstColumnSample)], activeEnd);
        std::optional<double> start, end;
        if (std::abs(first) > 50) {
            start = crossing(samples, first / 2, standard.blankingEnd - 0.5, standard.blankingEnd + 0.5);
            ASSERT_TRUE(start);
            EXPECT_NEAR(*start, standard.blankingEnd, 0.02);
        }
        if (std::abs(last) > 50) {
            end = crossing(samples, last / 2, activeEnd - 0.5, activeEnd + 0.5);
            ASSERT_TRUE(end);
            EXPECT_NEAR(*end, activeEnd, 0.02);
        }
        if (start && end) {
            EXPECT_NEAR(*end - *start, standard.period - standard.blankingEnd - standard.frontPorch, 0.03);
            EXPECT_GE(standard.period - (*end - *start), standard.blankingLeast - 0.02);
            EXPECT_LE(standard.period - (*end - *start), standard.blankingMost + 0.02);
        }
        EXPECT_LE(largestDeviation(samples, activeEnd + 0.3, standard.period - 0.2, 0), 0.0005);
    }

private:
    // PAL turns its V component and its burst over from line to line: +V
    // (and the burst at +135 degrees) on odd lines; NTSC keeps both.
    double vSign() const { return standard.id == LineStandard::lines625 && c_.lineNumber % 2 == 0 ? -1 : 1; }

    // What the active part shows for one column at time t: for the
    // luminance, the trace's level on the scale black..white; for the
    // composite, Y + U sin wt +/- V cos wt by the colour standard's own weights.
    double expectedActive(const Column& c, double t) const
    {
        const double swing = standard.whiteLevel - standard.blackLevel;
        if (c_.content == LineContent::luminance)
            return standard.blackLevel + swing * c.traceLuminance / 255.0;
        const double r = c.red / 255.0, g = c.green / 255.0, b = c.blue / 255.0;
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        const double u = 0.493 * (b - y), v = 0.877 * (r - y);
        const double omega = 2 * std::numbers::pi * standard.subcarrierMegahertz;
        return standard.blackLevel + swing * (y + u * std::sin(omega * t) + vSign() * v * std::cos(omega * t));
    }

    const LineCase& c_;
    const Standard& standard;
    const std::vector<Column> row;
    Samples samples;
    const double activeEnd = standard.period - standard.frontPorch;
    const double burstEnd = standard.burstStart + standard.burstCycles / standard.subcarrierMegahertz;
};

// Both standards, both contents, a ramp, a flat grey and colour bars, on an
// odd and an even line.
std::vector<LineCase> everyCase()
{
    std::vector<LineCase> cases;
    for (const Standard* standard : {&kLines625, &kLines525})
        for (const LineContent content : {LineContent::luminance, LineContent::composite})
            for (const auto& [name, row] :
                 {std::pair{"ramp", &rampRow}, std::pair{"grey", &greyRow}, std::pair{"colour bars", &colourBarsRow}})
                for (const int lineNumber : {1, 2})
                    cases.push_back({standard, content, name, row, lineNumber});
    return cases;
}

void checkEveryCase(void (WholeLine::*check)() const)
{
    for (const LineCase& c : everyCase()) {
        SCOPED_TRACE(nameOf(c));
        const WholeLine line(c);
        if (!line.read()) {
            ADD_FAILURE() << "the file is not a spreadsheet's semicolon text with its heading";
            continue;
        }
        (line.*check)();
    }
}

// 625 lines: black is blanking, white 700 mV. 525 lines: 140 IRE make a
// volt, so black (7.5 IRE of setup) lies at 53.571 mV and white (100 IRE)
// at 714.286 mV, the sync's tip (-40 IRE) at -285.714 mV.
TEST(WholeLine, MarksTheStandardsOwnBlackAndWhite)
{
    const LineLevels levels625 = lineLevels(LineStandard::lines625);
    EXPECT_EQ(levels625.sync, -300);
    EXPECT_EQ(levels625.black, 0);
    EXPECT_EQ(levels625.white, 700);
    const LineLevels levels525 = lineLevels(LineStandard::lines525);
    EXPECT_NEAR(levels525.sync, -285.714, 1e-3);
    EXPECT_EQ(levels525.blanking, 0);
    EXPECT_NEAR(levels525.black, 53.571, 1e-3);
    EXPECT_NEAR(levels525.white, 714.286, 1e-3);

    const auto namesOf = [](LineStandard standard) {
        QStringList names;
        for (const ReferenceMark& mark : referenceMarks(standard))
            names << mark.name;
        return names;
    };
    EXPECT_EQ(namesOf(LineStandard::lines625),
              QStringList({QStringLiteral("гашение, чёрное 0 мВ"), QStringLiteral("белое 700 мВ")}));
    EXPECT_EQ(namesOf(LineStandard::lines525),
              QStringList({QStringLiteral("гашение 0 мВ"), QStringLiteral("чёрное 53,6 мВ"),
                           QStringLiteral("белое 714,3 мВ")}));
    const std::vector<ReferenceMark> marks525 = referenceMarks(LineStandard::lines525);
    ASSERT_EQ(marks525.size(), 3u);
    EXPECT_NEAR(marks525[1].millivolts, 53.571, 1e-3);
    EXPECT_NEAR(marks525[2].millivolts, 714.286, 1e-3);
}

TEST(WholeLine, HoldsOneLinePeriodOfSamplesAt13_5MHzFrom0H)
{
    checkEveryCase(&WholeLine::holdsOneLinePeriodOfSamplesAt13_5MHzFrom0H);
}
TEST(WholeLine, HasItsSyncAtTheStandardsLevelAndWidth)
{
    checkEveryCase(&WholeLine::hasItsSyncAtTheStandardsLevelAndWidth);
}
TEST(WholeLine, BlanksItsPorchesAtZero) { checkEveryCase(&WholeLine::blanksItsPorchesAtZero); }
TEST(WholeLine, CarriesTheBurstOfTheStandard) { checkEveryCase(&WholeLine::carriesTheBurstOfTheStandard); }
TEST(WholeLine, ShowsTheRowOnTheDigitalTimeAxisBetweenTheBlankingEdges)
{
    checkEveryCase(&WholeLine::showsTheRowOnTheDigitalTimeAxisBetweenTheBlankingEdges);
}
TEST(WholeLine, BeginsAndEndsTheActiveLineWithTheStandardsBlanking)
{
    checkEveryCase(&WholeLine::beginsAndEndsTheActiveLineWithTheStandardsBlanking);
}

// The first and last lines of the file, written out.
TEST(WholeLineFile, BeginsAtTheSyncsHalfAmplitudeAndEndsOneSampleBeforeTheNextLine)
{
    const std::vector<toolkit::TColor> grey(720, 0x808080);
    const QByteArray lines625 = televisionLineFile(LineStandard::lines625, LineContent::luminance, grey, 1);
    EXPECT_TRUE(lines625.startsWith("\xEF\xBB\xBF\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F, \xD0\xBC\xD0\xBA\xD1\x81;"
                                    "\xD0\xA3\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xBD\xD1\x8C, \xD0\xBC\xD0\x92\r\n"
                                    "0,000;-150,000\r\n0,074;"));
    EXPECT_TRUE(lines625.contains("\r\n63,926;"));
    EXPECT_EQ(lines625.count("\r\n"), 865);
    const QByteArray lines525 = televisionLineFile(LineStandard::lines525, LineContent::luminance, grey, 1);
    EXPECT_TRUE(lines525.contains("\r\n0,000;-142,857\r\n"));
    EXPECT_TRUE(lines525.contains("\r\n63,481;"));
    EXPECT_EQ(lines525.count("\r\n"), 859);
}

TEST(WholeLineFile, CopiesAsTheSameTableForTheClipboard)
{
    const std::vector<toolkit::TColor> grey(720, 0x808080);
    const QString text = televisionLineText(LineStandard::lines625, LineContent::composite, grey, 2);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Время, мкс\tУровень, мВ\n0,000\t-150,000\n0,074\t")));
    EXPECT_EQ(text.count(QLatin1Char('\n')), 865);
    EXPECT_FALSE(text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char(';')));
    QString asFile =
        QString::fromUtf8(televisionLineFile(LineStandard::lines625, LineContent::composite, grey, 2).mid(3));
    EXPECT_EQ(asFile.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char(';'), QLatin1Char('\t')),
              text);
}

// The edges' 10-90 % times, finely sampled: 0.2 us for the sync, 0.3 us for
// the blanking.
TEST(WholeLineEdges, RiseInTheStandardsTimes)
{
    constexpr double kSamplesPerSecond = 1e9;
    const std::vector<toolkit::TColor> whiteRow(720, 0xFFFFFF);
    for (const Standard* standard : {&kLines625, &kLines525}) {
        const std::vector<double> levels =
            televisionLine(standard->id, LineContent::composite, whiteRow, 1, kSamplesPerSecond);
        Samples s;
        s.perMicrosecond = kSamplesPerSecond / 1e6;
        s.levels = levels;
        ASSERT_EQ(s.count(), static_cast<int>(std::lround(standard->period * 1000)));
        const auto riseTime = [&](double low, double high, double near) {
            const std::optional<double> a = crossing(s, low, near - 0.5, near + 0.5);
            const std::optional<double> b = crossing(s, high, near - 0.5, near + 0.5);
            return a && b ? std::abs(*b - *a) : 0.0;
        };
        const double sync = standard->syncLevel;
        EXPECT_NEAR(riseTime(0.9 * sync, 0.1 * sync, standard->syncWidth), 0.2, 0.003) << standard->name;
        const double white = standard->whiteLevel;
        EXPECT_NEAR(riseTime(0.1 * white, 0.9 * white, standard->blankingEnd), 0.3, 0.003) << standard->name;
        const double activeEnd = standard->period - standard->frontPorch;
        EXPECT_NEAR(riseTime(0.9 * white, 0.1 * white, activeEnd), 0.3, 0.003) << standard->name;
        // The burst's envelope rises and falls like the blanking, in 0.3 us.
        const double burstEnd = standard->burstStart + standard->burstCycles / standard->subcarrierMegahertz;
        const SineFit fit = fitSine(s, standard->subcarrierMegahertz, standard->burstStart + 0.35, burstEnd - 0.35);
        const auto envelopeRise = [&](double low, double high, double near) {
            const std::optional<double> a = burstEnvelopeCrossing(s, fit, standard->subcarrierMegahertz, near, low);
            const std::optional<double> b = burstEnvelopeCrossing(s, fit, standard->subcarrierMegahertz, near, high);
            return a && b ? std::abs(*b - *a) : 0.0;
        };
        EXPECT_NEAR(envelopeRise(0.1, 0.9, standard->burstStart), 0.3, 0.005) << standard->name;
        EXPECT_NEAR(envelopeRise(0.9, 0.1, burstEnd), 0.3, 0.005) << standard->name;
        // The next line's sync has nearly reached half its amplitude at the end.
        EXPECT_NEAR(levels.back(), sync / 2, 0.02 * -sync) << standard->name;
    }
}

TEST(WholeLineRows, AreBlackAfterAShortRowsEndAndOnlyTheirFirst720ColumnsCount)
{
    // 625 lines: column n at sample 132 + n; white 700 mV, black 0 mV.
    const std::vector<double> shortRow = televisionLine(LineStandard::lines625, LineContent::luminance,
                                                        std::vector<toolkit::TColor>(100, 0xFFFFFF), 1, 13.5e6);
    ASSERT_EQ(shortRow.size(), 864u);
    EXPECT_NEAR(shortRow[132 + 50], 254 * 700 / 255.0, 1e-9);
    EXPECT_NEAR(shortRow[132 + 99], 254 * 700 / 255.0, 1e-9);
    EXPECT_NEAR(shortRow[132 + 100], 0, 1e-9);
    EXPECT_NEAR(shortRow[132 + 200], 0, 1e-9);
    std::vector<toolkit::TColor> longRow(720, 0x000000);
    longRow.resize(2000, 0xFFFFFF);
    const std::vector<double> cut = televisionLine(LineStandard::lines625, LineContent::luminance, longRow, 1, 13.5e6);
    EXPECT_LE(*std::max_element(cut.begin() + 150, cut.end()), 1e-9);
    EXPECT_TRUE(televisionLine(LineStandard::lines625, LineContent::luminance, {}, 1, 13.5e6).size() == 864u);
}

TEST(WholeLineRates, ThatMeanNothingDrawNothing)
{
    const std::vector<toolkit::TColor> grey(720, 0x808080);
    for (const double rate : {0.0, -13.5e6, std::nan(""), 1.01e10, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(televisionLine(LineStandard::lines525, LineContent::composite, grey, 1, rate).empty()) << rate;
    EXPECT_EQ(televisionLine(LineStandard::lines525, LineContent::composite, grey, 1, 1e6).size(), 64u);
    EXPECT_EQ(televisionLine(LineStandard::lines625, LineContent::composite, grey, 1, 1e10).size(), 640000u);
}

TEST(TelevisionLineOf, NamesTheFieldAndLineOfAFullFrameRow)
{
    const struct {
        LineStandard standard;
        int row, rows;
        int field, line;
    } cases[] = {
        {LineStandard::lines625, 0, 576, 1, 23},
        {LineStandard::lines625, 1, 576, 2, 336},
        {LineStandard::lines625, 2, 576, 1, 24},
        {LineStandard::lines625, 574, 576, 1, 310},
        {LineStandard::lines625, 575, 576, 2, 623},
        {LineStandard::lines525, 0, 486, 2, 283},
        {LineStandard::lines525, 1, 486, 1, 21},
        {LineStandard::lines525, 484, 486, 2, 525},
        {LineStandard::lines525, 485, 486, 1, 263},
        // Other heights spread over the same active lines.
        {LineStandard::lines625, 550, 551, 1, 310},
        {LineStandard::lines625, 1, 288, 1, 24},
        {LineStandard::lines625, 275, 551, 2, 623 - 144},
        {LineStandard::lines525, 479, 480, 2, 525},
        // Outside the picture: no line.
        {LineStandard::lines625, -1, 576, 0, 0},
        {LineStandard::lines625, 576, 576, 0, 0},
        {LineStandard::lines525, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TelevisionLineName name = televisionLineOf(c.standard, c.row, c.rows);
        EXPECT_EQ(name.field, c.field) << c.row << " of " << c.rows;
        EXPECT_EQ(name.line, c.line) << c.row << " of " << c.rows;
    }
}

}  // namespace
