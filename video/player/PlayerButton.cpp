#include "PlayerButton.h"

#include "toolkit/Panel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace video::player {

namespace {

const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x00, 0x00, 0x00);

QColor glyphColourOf(MediaButton kind)
{
    switch (kind) {
    case MediaButton::Play: return QColor(0x00, 0x90, 0x00);
    case MediaButton::Pause: return QColor(0xC8, 0xA0, 0x00);
    case MediaButton::Stop: return QColor(0xC0, 0x00, 0x00);
    case MediaButton::Next:
    case MediaButton::Prev: return QColor(0x00, 0x00, 0xA0);
    case MediaButton::Step:
    case MediaButton::Back: return QColor(0x00, 0x80, 0x80);
    case MediaButton::Record: return QColor(0xE0, 0x00, 0x00);
    case MediaButton::Eject: return QColor(0x60, 0x00, 0x80);
    }
    return Qt::black;
}

QString toolTipOf(MediaButton kind)
{
    switch (kind) {
    case MediaButton::Play: return QStringLiteral("Воспроизведение");
    case MediaButton::Pause: return QStringLiteral("Пауза");
    case MediaButton::Stop: return QStringLiteral("Стоп");
    case MediaButton::Next: return QStringLiteral("В конец");
    case MediaButton::Prev: return QStringLiteral("В начало");
    case MediaButton::Step: return QStringLiteral("Кадр вперёд");
    case MediaButton::Back: return QStringLiteral("Кадр назад");
    case MediaButton::Record: return QStringLiteral("Запись");
    case MediaButton::Eject: return QStringLiteral("Извлечь");
    }
    return {};
}

// A triangle pointing right (direction 1) or left (-1), its flat side at x.
QPainterPath triangle(qreal x, qreal width, qreal top, qreal height, int direction)
{
    QPainterPath path;
    path.moveTo(x, top);
    path.lineTo(x + direction * width, top + height / 2);
    path.lineTo(x, top + height);
    path.closeSubpath();
    return path;
}

QPainterPath bar(qreal left, qreal width, qreal top, qreal height)
{
    QPainterPath path;
    path.addRect(left, top, width, height);
    return path;
}

// The glyph on a 16 x 12 grid centred on the origin.
QPainterPath glyphOf(MediaButton kind)
{
    switch (kind) {
    case MediaButton::Play: return triangle(-4, 9, -6, 12, 1);
    case MediaButton::Pause: return bar(-5, 3.5, -6, 12).united(bar(1.5, 3.5, -6, 12));
    case MediaButton::Stop: return bar(-5, 10, -5, 10);
    case MediaButton::Next:
        return triangle(-7, 6, -5, 10, 1).united(triangle(-1, 6, -5, 10, 1)).united(bar(5, 2, -5, 10));
    case MediaButton::Prev:
        return bar(-7, 2, -5, 10).united(triangle(1, 6, -5, 10, -1)).united(triangle(7, 6, -5, 10, -1));
    case MediaButton::Step: return bar(-5, 2, -5, 10).united(triangle(-1, 6, -5, 10, 1));
    case MediaButton::Back: return triangle(1, 6, -5, 10, -1).united(bar(3, 2, -5, 10));
    case MediaButton::Record: {
        QPainterPath dot;
        dot.addEllipse(QPointF(0, 0), 5, 5);
        return dot;
    }
    case MediaButton::Eject: {
        QPainterPath roof;
        roof.moveTo(-6, 1);
        roof.lineTo(0, -6);
        roof.lineTo(6, 1);
        roof.closeSubpath();
        return roof.united(bar(-6, 12, 3, 2.5));
    }
    }
    return {};
}

void drawBevel(QPainter& painter, const QRect& box, bool sunken)
{
    painter.fillRect(box, kFace);
    const QRect outer = box.adjusted(0, 0, -1, -1);
    const QRect inner = sunken ? toolkit::drawBevelRing(painter, outer, kDarkShadow, kHighlight)
                               : toolkit::drawBevelRing(painter, outer, kHighlight, kDarkShadow);
    toolkit::drawBevelRing(painter, inner, kFace, sunken ? kFace : kShadow);
}

// The focus frame stands inside the two-pixel bevel, clear of it.
void drawFocusFrame(QPainter& painter, const QRect& box)
{
    painter.setPen(QPen(kDarkShadow, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(3, 3, -4, -4));
}

}  // namespace

PlayerButton::PlayerButton(MediaButton kind, QWidget* parent) : QAbstractButton(parent), kind_(kind)
{
    // Like the window's other buttons: reached by Tab, not taken by a click.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(toolTipOf(kind));
    setCheckable(kind == MediaButton::Play || kind == MediaButton::Pause);
}

void PlayerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool sunken = isDown() || isChecked();
    drawBevel(painter, rect(), sunken);
    if (hasFocus())
        drawFocusFrame(painter, rect());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center() + (sunken ? QPointF(1, 1) : QPointF(0, 0));
    const QPainterPath glyph = glyphOf(kind_);
    if (isEnabled()) {
        painter.setBrush(glyphColourOf(kind_));
        painter.drawPath(glyph.translated(centre));
        return;
    }
    painter.setBrush(kHighlight);
    painter.drawPath(glyph.translated(centre + QPointF(1, 1)));
    painter.setBrush(kShadow);
    painter.drawPath(glyph.translated(centre));
}

void PlayerButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: click(); break;
    case Qt::Key_Left:
    case Qt::Key_Right: event->ignore(); break;
    default: QAbstractButton::keyPressEvent(event);
    }
}

void PlayerButton::nextCheckState() {}

}  // namespace video::player
