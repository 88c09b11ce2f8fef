/*
 * Draws one stored line of samples as a millivolt curve over microseconds. setLine stores the
 * samples, their rate and colour, then calls stillChanged; drawStill derives both axis ranges from
 * that stored state and paints the scales, the reference marks and the curve. The vertical range
 * comes from millivoltRangeOf.
 */
#include "TelevisionLinePlot.h"

#include "oscilloscope/rules/TelevisionLine.h"

#include <QPainter>

#include <algorithm>

namespace oscilloscope {
namespace {

constexpr ValueRange kSyncToWhite{-350, 750};
constexpr double kHeadroom = 40;
// Ticks at least this far apart, in pixels: room for a label of three digits.
constexpr double kMicrosecondTickSpacing = 34;
constexpr double kMillivoltTickSpacing = 18;

}  // namespace

ValueRange millivoltRangeOf(const std::vector<double>& millivolts)
{
    ValueRange range = kSyncToWhite;
    // For an empty line both iterators equal end(), so nothing is dereferenced and the range stays
    // -350..750. Otherwise a peak of 800 mV moves the top to 840, while one of 700 (740 with
    // headroom) leaves it at 750.
    if (const auto [lowest, highest] = std::ranges::minmax_element(millivolts); lowest != millivolts.end()) {
        range.first = std::min(range.first, *lowest - kHeadroom);
        range.last = std::max(range.last, *highest + kHeadroom);
    }
    return range;
}

TelevisionLinePlot::TelevisionLinePlot(QWidget* parent) : ScopeScreen(parent) {}

void TelevisionLinePlot::setLine(LineStandard standard, std::vector<double> millivolts, double samplesPerSecond,
                                 QColor colour)
{
    standard_ = standard;
    millivolts_ = std::move(millivolts);
    // drawStill divides by this rate, so it must be above zero.
    samplesPerSecond_ = samplesPerSecond;
    colour_ = colour;
    stillChanged();
}

void TelevisionLinePlot::drawStill(QPainter& painter)
{
    const double microsecondsPerSample = 1e6 / samplesPerSecond_;
    // 864 samples at 13.5 MHz give 64 microseconds; the floor of 1 keeps the time axis from having
    // zero length when the line is empty.
    const double period = std::max(1.0, static_cast<double>(millivolts_.size()) * microsecondsPerSample);
    const PlotArea plot(PlotArea::insideScales(size()), {0, period}, millivoltRangeOf(millivolts_));
    const double span = plot.yRange().last - plot.yRange().first;
    const ScaleTicks time{
        ticksBetween(0, period, tickStep(period, plot.frame().width(), kMicrosecondTickSpacing, {2, 4, 8, 16})),
        [](double microseconds) { return decimalText(microseconds, 0); }};
    const ScaleTicks levels{ticksBetween(plot.yRange().first, plot.yRange().last,
                                         tickStep(span, plot.frame().height(), kMillivoltTickSpacing, {100, 200, 500})),
                            [](double millivolts) { return decimalText(millivolts, 0); }};
    drawPlotArea(painter, plot, time.at, levels.at);
    drawLeftScale(painter, plot, levels, QStringLiteral("мВ"));
    drawBottomScale(painter, plot, time, QStringLiteral("мкс"));
    // Blanking and black lie close together in 525 lines: blanking is named
    // under its line, black above its own.
    const std::vector<ReferenceMark> marks = referenceMarks(standard_);
    // The loop must take marks by reference: the first one is recognised by its address, which a
    // copy would not share.
    for (const ReferenceMark& mark : marks)
        drawReferenceMark(painter, plot, mark.millivolts, mark.name,
                          &mark == &marks.front() && marks.size() > 2 ? MarkName::below : MarkName::above);
    drawCurve(painter, plot, millivolts_, 0, microsecondsPerSample, colour_);
}

}  // namespace oscilloscope
