#include "LineSignalPlot.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace oscilloscope {
namespace {

constexpr int kLastColumn = 719;
constexpr int kWhiteLevel = 255;
// Room above white and below black, so that marks at the limits show.
constexpr ValueRange kLevelRange{-12, 267};
constexpr double kLevelStep = 51;  // 0, 51 .. 255: 140 mV apart
constexpr double kMillivoltStep = 100;
// Time ticks at least this far apart, in pixels: room for a label.
constexpr double kTimeTickSpacing = 30;
constexpr double kReferenceMillivolts[] = {0, 525, 700};

// A level's screen height for a figure in millivolts: the scale is linear,
// white's millivolts at level 255.
double levelOfMillivolts(double millivolts) { return millivolts / levelMillivolts(kWhiteLevel) * kWhiteLevel; }

QString referenceName(double millivolts)
{
    const QString name = decimalText(millivolts, 0) + QStringLiteral(" мВ");
    return millivolts == 525 ? name + QStringLiteral(" (75 %)") : name;
}

}  // namespace

int pointedLevel(const std::vector<Curve>& curves, int column, double pointerLevel)
{
    double nearest = pointerLevel;
    double distance = std::numeric_limits<double>::infinity();
    for (const Curve& curve : curves) {
        if (column < 0 || column >= static_cast<int>(curve.levels.size()))
            continue;
        const double level = curve.levels[static_cast<std::size_t>(column)];
        if (std::isfinite(level) && std::abs(level - pointerLevel) < distance) {
            distance = std::abs(level - pointerLevel);
            nearest = level;
        }
    }
    return nearestWhole(nearest, 0, kWhiteLevel);
}

LineSignalPlot::LineSignalPlot(QWidget* parent) : ScopeScreen(parent) {}

void LineSignalPlot::setStandard(LineStandard standard)
{
    standard_ = standard;
    stillChanged();
}

void LineSignalPlot::setCurves(std::vector<Curve> curves)
{
    curves_ = std::move(curves);
    pointer_.reset();
    stillChanged();
}

void LineSignalPlot::setMeasuring(bool measuring)
{
    measuring_ = measuring;
    setMouseTracking(measuring);
    setCursor(measuring ? Qt::CrossCursor : Qt::ArrowCursor);
}

void LineSignalPlot::clearCursors()
{
    cursors_.clear();
    update();
    emit cursorsChanged();
}

PlotArea LineSignalPlot::area() const { return {PlotArea::insideScales(size()), {0, kLastColumn}, kLevelRange}; }

ScopePoint LineSignalPlot::pointAt(QPointF position) const
{
    const PlotArea plot = area();
    const int column = nearestWhole(plot.xAt(position.x()), 0, kLastColumn);
    return {column, pointedLevel(curves_, column, plot.yAt(position.y()))};
}

QPointF LineSignalPlot::positionOf(ScopePoint point) const { return area().at(point.column, point.level); }

void LineSignalPlot::drawStill(QPainter& painter)
{
    const PlotArea plot = area();
    drawScales(painter, plot);
    for (const double millivolts : kReferenceMillivolts)
        drawReferenceMark(painter, plot, levelOfMillivolts(millivolts), referenceName(millivolts));
    for (const Curve& curve : curves_) {
        drawCurve(painter, plot, curve.levels, 0, 1, curve.colour);
        drawClippedSamples(painter, plot, curve);
    }
    drawLegend(painter, plot);
}

void LineSignalPlot::drawScales(QPainter& painter, const PlotArea& plot) const
{
    // The time scale is linear in the column: a tick's column follows from
    // the times of columns 0 and 1.
    const double start = columnMicroseconds(standard_, 0);
    const double perColumn = columnMicroseconds(standard_, 1) - start;
    ScaleTicks time{{}, [&](double column) { return decimalText(start + column * perColumn, 0); }};
    const double end = columnMicroseconds(standard_, kLastColumn);
    const double step = tickStep(end - start, plot.frame().width(), kTimeTickSpacing, {1, 2, 5, 10, 20});
    for (const double microseconds : ticksBetween(start, end, step))
        time.at.push_back((microseconds - start) / perColumn);

    const ScaleTicks levels{ticksBetween(0, kWhiteLevel, kLevelStep),
                            [](double level) { return decimalText(level, 0); }};
    ScaleTicks millivolts{{}, [](double level) { return decimalText(levelMillivolts(level), 0); }};
    for (const double value : ticksBetween(0, levelMillivolts(kWhiteLevel), kMillivoltStep))
        millivolts.at.push_back(levelOfMillivolts(value));

    drawPlotArea(painter, plot, time.at, levels.at);
    drawLeftScale(painter, plot, levels, QStringLiteral("L"));
    drawRightScale(painter, plot, millivolts, QStringLiteral("мВ"));
    drawBottomScale(painter, plot, time, QStringLiteral("мкс"));
}

void LineSignalPlot::drawClippedSamples(QPainter& painter, const PlotArea& plot, const Curve& curve) const
{
    painter.setPen(QPen(kClippedColour, 0));
    for (std::size_t column = 0; column < curve.levels.size(); ++column) {
        const double level = curve.levels[column];
        if (level != 0 && level != kWhiteLevel)
            continue;
        // A tick pointing out of the range the sample is cut at.
        const QPointF at = plot.at(static_cast<double>(column), level);
        const double outwards = level == 0 ? 5 : -5;
        painter.drawLine(at, at + QPointF(0, outwards));
    }
}

void LineSignalPlot::drawLegend(QPainter& painter, const PlotArea& plot) const
{
    QPointF at = plot.frame().topLeft() + QPointF(8, 14);
    for (const Curve& curve : curves_) {
        painter.setPen(curve.colour);
        painter.drawText(at, curve.name);
        at.rx() += painter.fontMetrics().horizontalAdvance(curve.name) + 16;
    }
}

void LineSignalPlot::drawOverlay(QPainter& painter)
{
    if (pointer_) {
        const QPointF at = positionOf(*pointer_);
        const QRectF frame = area().frame();
        painter.setPen(QPen(Qt::white, 0, Qt::DotLine));
        painter.drawLine(QPointF(at.x(), frame.top()), QPointF(at.x(), frame.bottom()));
        painter.setPen(QPen(Qt::white, 0));
        painter.drawEllipse(at, 4, 4);
    }
    int number = 1;
    for (const std::optional<ScopePoint>& cursor : {cursors_.first(), cursors_.second()}) {
        if (cursor) {
            const QPointF at = positionOf(*cursor);
            painter.setPen(QPen(Qt::cyan, 0));
            painter.drawLine(at - QPointF(7, 0), at + QPointF(7, 0));
            painter.drawLine(at - QPointF(0, 7), at + QPointF(0, 7));
            painter.drawText(at + QPointF(5, -5), QString::number(number));
        }
        ++number;
    }
}

void LineSignalPlot::mouseMoveEvent(QMouseEvent* event)
{
    if (!measuring_)
        return;
    const ScopePoint point = pointAt(event->position());
    if (pointer_ == point)
        return;
    pointer_ = point;
    update();
    emit pointed(point);
}

void LineSignalPlot::mousePressEvent(QMouseEvent* event)
{
    if (!measuring_ || event->button() != Qt::LeftButton)
        return;
    cursors_.click(pointAt(event->position()));
    update();
    emit cursorsChanged();
}

void LineSignalPlot::leaveEvent(QEvent* event)
{
    ScopeScreen::leaveEvent(event);
    if (!pointer_)
        return;
    pointer_.reset();
    update();
    emit pointerLeft();
}

}  // namespace oscilloscope
