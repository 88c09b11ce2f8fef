#include "HistogramPlot.h"

#include "oscilloscope/rules/Scales.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace oscilloscope {
namespace {

// Ticks at least this far apart, in pixels: room for a label of three digits.
constexpr double kValueTickSpacing = 30;

}  // namespace

HistogramPlot::HistogramPlot(QWidget* parent) : ScopeScreen(parent) {}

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
    const PlotArea plot(PlotArea::insideScales(size()), {-0.5, 255.5}, {0, static_cast<double>(highest)});
    // 0 and 255 always, and between them the finest of the steps that leaves room for the labels.
    const double step = tickStep(255, plot.frame().width(), kValueTickSpacing, {64, 128, 255});
    ScaleTicks values{ticksBetween(0, 255, step), [](double value) { return decimalText(value, 0); }};
    if (values.at.back() < 255)
        values.at.push_back(255);
    drawPlotArea(painter, plot, values.at, {});
    drawBottomScale(painter, plot, values, QString());
    if (histogram_) {
        const ScaleTicks counts{{static_cast<double>(highest)}, [](double count) { return decimalText(count, 0); }};
        drawRightScale(painter, plot, counts, QString());
        drawBars(painter, plot);
    }
    painter.setPen(kScaleText);
    painter.drawText(plot.frame().topLeft() + QPointF(6, painter.fontMetrics().ascent() + 2), title_);
}

void HistogramPlot::drawBars(QPainter& painter, const PlotArea& plot) const
{
    for (int value = 0; value < 256; ++value) {
        const double count = static_cast<double>((*histogram_)[static_cast<std::size_t>(value)]);
        if (count == 0)
            continue;
        // A whole pixel at least, so that no value is lost on a plot
        // narrower than the 256 values.
        const int left = static_cast<int>(std::floor(plot.screenX(value - 0.5)));
        const int right = std::max(left + 1, static_cast<int>(std::floor(plot.screenX(value + 0.5))));
        const int top = static_cast<int>(std::floor(plot.screenY(count)));
        painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, static_cast<int>(plot.frame().bottom()))), colour_);
    }
}

}  // namespace oscilloscope
