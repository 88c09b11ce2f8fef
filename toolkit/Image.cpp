#include "Image.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace toolkit {
namespace {

constexpr int kFocusFrameWidth = 2;

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

Bitmap& TImage::surface()
{
    if (!picture_)
        picture_.emplace(width(), height(), clWhite);
    return *picture_;
}

Bitmap& TImage::canvas()
{
    // Callers write pixels through the reference; repaint once they are done.
    update();
    return surface();
}

const Bitmap& TImage::shownPicture() { return surface(); }

Bitmap& TImage::pictureBitmap()
{
    if (!picture_)
        picture_.emplace();
    update();
    return *picture_;
}

void TImage::setPicture(Bitmap picture)
{
    picture_ = std::move(picture);
    pictureReplaced();
}

void TImage::assignPicture(const TImage& source)
{
    picture_ = source.picture_;
    pictureReplaced();
}

void TImage::setCenter(bool on)
{
    center_ = on;
    update();
}

void TImage::pictureReplaced()
{
    // An empty picture leaves the view's size as it is.
    if (autoSize_ && picture_ && !picture_->isEmpty())
        resize(picture_->width(), picture_->height());
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture_ && !picture_->isEmpty()) {
        QPoint origin(0, 0);
        if (center_)
            origin = QPoint((width() - picture_->width()) / 2, (height() - picture_->height()) / 2);
        painter.drawImage(origin, picture_->image());
    }
    // The view whose menu the keyboard opens shows it by a frame along its
    // edge: the colour of the style's focus frames, and a white line inside
    // it, so that it shows on a picture of any colour. The style's own frame
    // would tint the whole picture, the trace's points too. As the style's,
    // it is drawn once the keyboard has moved the focus, not for the focus a
    // window gives its first control.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(
            QPen(palette().color(QPalette::Highlight), kFocusFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(
            rect().adjusted(kFocusFrameWidth, kFocusFrameWidth, -kFocusFrameWidth - 1, -kFocusFrameWidth - 1));
    }
}

QPoint TImage::pixelAt(QPointF position)
{
    // The pixel whose square contains the pointer, not the nearest corner.
    return {qFloor(position.x()), qFloor(position.y())};
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = pixelAt(event->position());
    emit mouseMoved(at.x(), at.y());
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = pixelAt(event->position());
    emit mousePressed(at.x(), at.y());
}

void TImage::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The menu comes up at the middle of the view, as it would for a right
    // click there.
    const QPoint at = rect().center();
    QContextMenuEvent opened(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
    QApplication::sendEvent(this, &opened);
}

}  // namespace toolkit
