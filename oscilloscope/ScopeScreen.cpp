/*
 * Paints a plot in two layers and supplies the drawing helpers for its scales, marks and curves. A
 * paint or a call of picture() ends in drawScreen, which has a subclass redraw the still layer
 * through drawStill only while stillDrawn_ is false, then adds drawOverlay. Subclasses report new
 * data through stillChanged; a resize clears the flag by itself. The helpers share one PlotArea,
 * so grid, labels and curves line up when given the same one.
 */
#include "ScopeScreen.h"

#include "toolkit/KeyboardMenu.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace oscilloscope {
namespace {

constexpr int kLabelGap = 4;

// A side scale's unit stands above the frame, on a line of its own clear of
// a label at the frame's top, which reaches half its height above it.
double unitBaseline(const PlotArea& area, const QFontMetrics& metrics)
{
    // With the top at 24, ascent 12 and descent 3 the baseline is 24 - 6 - 2 - 3 = 13. The unit
    // then reaches down to 16, while a label at the top starts at 17.
    return area.frame().top() - metrics.ascent() / 2.0 - 2 - metrics.descent();
}

}  // namespace

ScopeScreen::ScopeScreen(QWidget* parent) : QWidget(parent)
{
    // Qt then does not clear the widget before a paint. This holds because the kept picture,
    // filled with the background, covers the whole widget; drawStill need not fill it again.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(180, 110);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A Tab stop, so that the keyboard reaches its context menu.
    setFocusPolicy(Qt::StrongFocus);
}

QImage ScopeScreen::picture()
{
    return toolkit::pictureDrawnBy(*this, [this](QPainter& painter) { drawScreen(painter); });
}

void ScopeScreen::drawOverlay(QPainter&) {}

void ScopeScreen::stillChanged()
{
    stillDrawn_ = false;
    update();
}

void ScopeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The kept picture has the old size. No update() is needed, as Qt repaints after a resize.
    stillDrawn_ = false;
}

void ScopeScreen::drawScreen(QPainter& painter)
{
    const qreal scale = devicePixelRatioF();
    if (!stillDrawn_) {
        // Sized in device pixels but painted in the widget's own units: at a ratio of 2, a 180 by
        // 110 widget keeps 360 by 220 pixels and text stays sharp. The ratio must be set before
        // the painter is opened, or drawStill would fill only a quarter of it.
        still_ = QImage(size() * scale, QImage::Format_RGB32);
        still_.setDevicePixelRatio(scale);
        still_.fill(kScreenBackground);
        QPainter stillPainter(&still_);
        drawStill(stillPainter);
        stillDrawn_ = true;
    }
    painter.drawImage(0, 0, still_);
    drawOverlay(painter);
}

void ScopeScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawScreen(painter);
    toolkit::drawKeyboardFocusFrame(painter, *this);
}

void ScopeScreen::keyPressEvent(QKeyEvent* event)
{
    if (!toolkit::openContextMenuByKey(*this, *event))
        QWidget::keyPressEvent(event);
}

void drawPlotArea(QPainter& painter, const PlotArea& area, const std::vector<double>& xTicks,
                  const std::vector<double>& yTicks)
{
    // The fill wipes whatever lies inside the frame, so this comes before curves and marks. The
    // solid border goes last, over dotted lines that fall on the edges.
    painter.fillRect(area.frame(), Qt::black);
    painter.setPen(QPen(kGridColour, 0, Qt::DotLine));
    for (const double x : xTicks)
        painter.drawLine(QPointF(area.screenX(x), area.frame().top()), QPointF(area.screenX(x), area.frame().bottom()));
    for (const double y : yTicks)
        painter.drawLine(QPointF(area.frame().left(), area.screenY(y)), QPointF(area.frame().right(), area.screenY(y)));
    painter.setPen(QPen(kGridColour, 0));
    painter.drawRect(area.frame());
}

void drawLeftScale(QPainter& painter, const PlotArea& area, const ScaleTicks& ticks, const QString& unit)
{
    painter.setPen(kScaleText);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const double y : ticks.at) {
        const QString text = ticks.label(y);
        // Text is placed by its left end and baseline: the measured width makes labels end
        // kLabelGap short of the frame, and half the ascent centres them on the tick.
        const QPointF end(area.frame().left() - kLabelGap - metrics.horizontalAdvance(text),
                          area.screenY(y) + metrics.ascent() / 2.0 - 1);
        painter.drawText(end, text);
    }
    painter.drawText(QPointF(kLabelGap, unitBaseline(area, metrics)), unit);
}

void drawRightScale(QPainter& painter, const PlotArea& area, const ScaleTicks& ticks, const QString& unit)
{
    painter.setPen(kScaleText);
    const QFontMetrics metrics = painter.fontMetrics();
    // Ticks are given in the area's own vertical values here too; a scale in another unit converts
    // in its label function and its choice of ticks.
    for (const double y : ticks.at)
        painter.drawText(QPointF(area.frame().right() + kLabelGap, area.screenY(y) + metrics.ascent() / 2.0 - 1),
                         ticks.label(y));
    painter.drawText(QPointF(area.frame().right() + kLabelGap, unitBaseline(area, metrics)), unit);
}

void drawBottomScale(QPainter& painter, const PlotArea& area, const ScaleTicks& ticks, const QString& unit)
{
    painter.setPen(kScaleText);
    const QFontMetrics metrics = painter.fontMetrics();
    const double baseline = area.frame().bottom() + kLabelGap + metrics.ascent();
    for (const double x : ticks.at) {
        const QString text = ticks.label(x);
        painter.drawText(QPointF(area.screenX(x) - metrics.horizontalAdvance(text) / 2.0, baseline), text);
    }
    // Below the right scale, clear of a last tick's label at the right edge.
    painter.drawText(
        QPointF(area.frame().right() + 3 * kLabelGap + metrics.horizontalAdvance(QStringLiteral("00")) / 2.0, baseline),
        unit);
}

void drawReferenceMark(QPainter& painter, const PlotArea& area, double y, const QString& name, MarkName side)
{
    const double screenY = area.screenY(y);
    painter.setPen(QPen(kReferenceColour, 0, Qt::DashLine));
    painter.drawLine(QPointF(area.frame().left(), screenY), QPointF(area.frame().right(), screenY));
    const QFontMetrics metrics = painter.fontMetrics();
    // Under the line, the baseline drops by the ascent so that the letters clear it.
    const double baseline = side == MarkName::above ? screenY - 2 : screenY + 2 + metrics.ascent();
    painter.drawText(QPointF(area.frame().right() - kLabelGap - metrics.horizontalAdvance(name), baseline), name);
}

void drawCurve(QPainter& painter, const PlotArea& area, const std::vector<double>& values, double firstX, double xStep,
               const QColor& colour)
{
    QPainterPath path;
    bool drawing = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // NaN and infinities both end the current stretch, and the next finite value starts
        // another by moveTo. The index still advances, so later points keep their x: with firstX
        // 10 and xStep 0.5, value 3 lies at 11.5 whatever came before. A finite value alone
        // between two gaps leaves no line.
        if (!std::isfinite(values[i])) {
            drawing = false;
            continue;
        }
        const QPointF point = area.at(firstX + static_cast<double>(i) * xStep, values[i]);
        if (drawing)
            path.lineTo(point);
        else
            path.moveTo(point);
        drawing = true;
    }
    painter.save();
    // Values beyond the area's ranges map outside the frame; the clip keeps them off the scales,
    // and restore() lifts it for whatever is drawn next.
    painter.setClipRect(area.frame());
    painter.setPen(QPen(colour, 0));
    painter.drawPath(path);
    painter.restore();
}

}  // namespace oscilloscope
