#include "Panel.h"

#include <QPainter>

namespace toolkit {
namespace {

const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);

// Draws one bevel of the given width inside rect and returns the rect within it.
QRect drawBevel(QPainter& painter, QRect rect, int bevel, int width)
{
    if (bevel == TPanel::bvNone)
        return rect;
    const QColor& topLeft = bevel == TPanel::bvRaised ? kHighlight : kShadow;
    const QColor& bottomRight = bevel == TPanel::bvRaised ? kShadow : kHighlight;
    for (int i = 0; i < width; ++i)
        rect = drawBevelRing(painter, rect, topLeft, bottomRight);
    return rect;
}

}  // namespace

QRect drawBevelRing(QPainter& painter, QRect rect, const QColor& topLeft, const QColor& bottomRight)
{
    if (rect.width() <= 1 || rect.height() <= 1)
        return rect;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    return rect.adjusted(1, 1, -1, -1);
}

TPanel::TPanel(QWidget* parent) : QWidget(parent) {}

void TPanel::setColor(const QColor& colour)
{
    color_ = colour;
    update();
}

void TPanel::setBevelOuter(int bevel)
{
    outer_ = bevel;
    update();
}

void TPanel::setBevelInner(int bevel)
{
    inner_ = bevel;
    update();
}

void TPanel::setBevelWidth(int width)
{
    width_ = width;
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    const QRect inside = drawBevel(painter, rect(), outer_, width_);
    drawBevel(painter, inside, inner_, width_);
}

}  // namespace toolkit
