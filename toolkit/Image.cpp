#include "Image.h"

#include "KeyboardMenu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace toolkit {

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
    // edge, over the picture.
    drawKeyboardFocusFrame(painter, *this);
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
    if (!openContextMenuByKey(*this, *event))
        QWidget::keyPressEvent(event);
}

}  // namespace toolkit
