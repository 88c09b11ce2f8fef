#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <vector>

// Where a plot's values lie on the screen: the rectangle inside its scales,
// and the values at its edges. Every plot of the oscilloscope maps its data
// and the pointer through one of these.
namespace oscilloscope {

struct ValueRange {
    double first;  // at the left or bottom edge
    double last;   // at the right or top edge
};

class PlotArea {
public:
    // The rectangle a widget of this size leaves inside its margins for the
    // scales: labels on the left, the right and below.
    static QRectF insideScales(QSize widget);

    PlotArea(QRectF frame, ValueRange x, ValueRange y) : frame_(frame), x_(x), y_(y) {}

    const QRectF& frame() const { return frame_; }
    const ValueRange& xRange() const { return x_; }
    const ValueRange& yRange() const { return y_; }

    double screenX(double x) const;
    double screenY(double y) const;
    QPointF at(double x, double y) const { return {screenX(x), screenY(y)}; }
    // The values under a screen point, the inverse of the above.
    double xAt(double screenX) const;
    double yAt(double screenY) const;

private:
    QRectF frame_;
    ValueRange x_;
    ValueRange y_;
};

// The multiples of step from first to last, both included where they are
// multiples: where a scale puts its ticks.
std::vector<double> ticksBetween(double first, double last, double step);

// The first of the steps given (from the finest) whose ticks lie at least
// minimumPixels apart on a scale of `pixels` over `span` values; the last if
// none does. Labels of a narrow plot so never overlap.
double tickStep(double span, double pixels, double minimumPixels, const std::vector<double>& steps);

// The whole value nearest to a value, kept within minimum..maximum: the
// column or level a pointer stands on.
int nearestWhole(double value, int minimum, int maximum);

}  // namespace oscilloscope
