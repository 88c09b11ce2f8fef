#include "PlotArea.h"

#include <algorithm>
#include <cmath>

namespace oscilloscope {
namespace {

// Room for the scales' labels: the digital levels on the left, the
// millivolts on the right, the time below; above, a line for the side
// scales' units clear of their top labels.
constexpr double kLeftMargin = 46;
constexpr double kRightMargin = 58;
constexpr double kTopMargin = 24;
constexpr double kBottomMargin = 30;

}  // namespace

QRectF PlotArea::insideScales(QSize widget)
{
    const double width = std::max(1.0, widget.width() - kLeftMargin - kRightMargin);
    const double height = std::max(1.0, widget.height() - kTopMargin - kBottomMargin);
    return {kLeftMargin, kTopMargin, width, height};
}

double PlotArea::screenX(double x) const
{
    return frame_.left() + (x - x_.first) / (x_.last - x_.first) * frame_.width();
}

double PlotArea::screenY(double y) const
{
    return frame_.bottom() - (y - y_.first) / (y_.last - y_.first) * frame_.height();
}

double PlotArea::xAt(double screenX) const
{
    return x_.first + (screenX - frame_.left()) / frame_.width() * (x_.last - x_.first);
}

double PlotArea::yAt(double screenY) const
{
    return y_.first + (frame_.bottom() - screenY) / frame_.height() * (y_.last - y_.first);
}

std::vector<double> ticksBetween(double first, double last, double step)
{
    // Counted in whole steps, so that no tick drifts by a sum of roundings.
    std::vector<double> ticks;
    const auto lastStep = static_cast<long>(std::floor(last / step + 1e-9));
    for (auto k = static_cast<long>(std::ceil(first / step - 1e-9)); k <= lastStep; ++k)
        ticks.push_back(static_cast<double>(k) * step);
    return ticks;
}

double tickStep(double span, double pixels, double minimumPixels, const std::vector<double>& steps)
{
    for (const double step : steps)
        if (step / span * pixels >= minimumPixels)
            return step;
    return steps.back();
}

int nearestWhole(double value, int minimum, int maximum)
{
    if (!(value > minimum))
        return minimum;
    if (!(value < maximum))
        return maximum;
    return static_cast<int>(std::lround(value));
}

}  // namespace oscilloscope
