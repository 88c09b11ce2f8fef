#include "HistogramPlot.h"

#include "oscilloscope/rules/Scales.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace oscilloscope {
namespace {

// Value ticks at least this far apart, in pixels: room for a label of three
// digits; a narrow plot labels every 128 values in place of every 64.
constexpr double kValueTickSpacing = 34;
// Between the heading and the bars, and beside the heading's texts.
constexpr double kHeadingGap = 3;
constexpr double kRoomAboveHeading = 12;

}  // namespace

// Two stand side by side in a third of the window: a little narrower than
// the other plots, so that the window keeps the width it is given.
HistogramPlot::HistogramPlot(QWidget* parent) : ScopeScreen(parent) { setMinimumWidth(170); }

void HistogramPlot::setTitle(const QString& title)
{
    title_ = title;
    stillChanged();
}

void HistogramPlot::setHistogram(const std::optional<Histogram>& histogram, QColor colour)
{
    histogram_ = histogram;
    colour_ = colour;
    stillChanged();
}

void HistogramPlot::drawStill(QPainter& painter)
{
    const std::uint64_t highest = histogram_ ? std::max<std::uint64_t>(1, *std::ranges::max_element(*histogram_)) : 1;
    // The title and the highest bar's count stand in a line above the bars;
    // no side scale's unit needs room above it.
    const QFontMetrics metrics = painter.fontMetrics();
    QRectF frame = PlotArea::insideScales(size());
    frame.setTop(kRoomAboveHeading + metrics.height());
    const PlotArea plot(frame, {-0.5, 255.5}, {0, static_cast<double>(highest)});
    const double step = tickStep(255, plot.frame().width(), kValueTickSpacing, {64, 128});
    ScaleTicks values{ticksBetween(0, 255, step), [](double value) { return decimalText(value, 0); }};
    values.at.push_back(255);
    drawPlotArea(painter, plot, values.at, {});
    drawBottomScale(painter, plot, values, QString());
    if (histogram_)
        drawBars(painter, plot);
    drawHeading(painter, plot, histogram_ ? decimalText(static_cast<double>(highest), 0) : QString());
}

// The title from the bars' left edge, the count ending at the plot's right
// edge; the title is cut short only where both do not fit.
void HistogramPlot::drawHeading(QPainter& painter, const PlotArea& plot, const QString& count) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const double baseline = plot.frame().top() - kHeadingGap - metrics.descent();
    const double countWidth = metrics.horizontalAdvance(count);
    const double countLeft = width() - kHeadingGap - countWidth;
    const double titleRoom = countLeft - kHeadingGap - plot.frame().left();
    painter.setPen(kScaleText);
    painter.drawText(QPointF(plot.frame().left(), baseline),
                     metrics.elidedText(title_, Qt::ElideRight, static_cast<int>(std::max(0.0, titleRoom))));
    painter.drawText(QPointF(countLeft, baseline), count);
}

// One bar per column of device pixels, as high as the highest count of the
// values the column covers. A plot narrower than 256 pixels gives each value
// less than a pixel, and a bar that narrow covers no pixel's centre and is not
// drawn at all: the highest bars could be missing from the plot.
void HistogramPlot::drawBars(QPainter& painter, const PlotArea& plot) const
{
    const double pixel = 1.0 / painter.device()->devicePixelRatioF();
    const QRectF& frame = plot.frame();
    // Value v covers v - 0.5 up to, not including, v + 0.5.
    const auto valueOf = [](double x) { return static_cast<int>(std::clamp(x, 0.0, 255.0)); };
    for (int column = 0; frame.left() + column * pixel < frame.right(); ++column) {
        const double left = frame.left() + column * pixel;
        const int first = valueOf(std::floor(plot.xAt(left) + 0.5));
        const int last = valueOf(std::ceil(plot.xAt(left + pixel) + 0.5) - 1);
        std::uint64_t highest = 0;
        for (int value = first; value <= last; ++value)
            highest = std::max(highest, (*histogram_)[static_cast<std::size_t>(value)]);
        if (highest > 0)
            painter.fillRect(QRectF(QPointF(left, plot.screenY(static_cast<double>(highest))),
                                    QPointF(left + pixel, frame.bottom())),
                             colour_);
    }
}

}  // namespace oscilloscope
