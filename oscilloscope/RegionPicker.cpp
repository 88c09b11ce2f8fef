/*
 * Turns two left clicks on a centred, scaled picture into a rectangle of its pixels. A press goes
 * through pixelAt; the first is held in firstCorner_, the second makes region_ and emits
 * regionChosen. Painting maps pixels back through the same pictureFrame and scale, so marks and
 * clicks agree at any widget size.
 */
#include "RegionPicker.h"

#include "toolkit/KeyboardMenu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace oscilloscope {

// Min and max sort the corners, and a QRect made from two points counts both: (5, 2) and (1, 4)
// give x 1..5 and y 2..4, 5 by 3 pixels. Either point may lie off the picture; if nothing overlaps
// it, the result is empty.
QRect regionBetween(QPoint first, QPoint second, QSize picture)
{
    const QRect spanned(QPoint(std::min(first.x(), second.x()), std::min(first.y(), second.y())),
                        QPoint(std::max(first.x(), second.x()), std::max(first.y(), second.y())));
    return spanned.intersected(QRect(QPoint(0, 0), picture));
}

RegionPicker::RegionPicker(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(120, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
    // A Tab stop, so that the keyboard reaches its context menu.
    setFocusPolicy(Qt::StrongFocus);
}

void RegionPicker::setPicture(const QImage& picture)
{
    picture_ = picture;
    // A pending corner counts pixels of the old picture, so it is dropped; region_ stays until set
    // or chosen anew.
    firstCorner_.reset();
    update();
}

void RegionPicker::setRegion(const std::optional<QRect>& region)
{
    region_ = region;
    firstCorner_.reset();
    update();
}

double RegionPicker::scale() const
{
    if (picture_.isNull())
        return 1;
    return std::min(width() / static_cast<double>(picture_.width()), height() / static_cast<double>(picture_.height()));
}

QRectF RegionPicker::pictureFrame() const
{
    const QSizeF shown = QSizeF(picture_.size()) * scale();
    return {QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

QPoint RegionPicker::pixelAt(QPointF position) const
{
    const QPointF inPicture = (position - pictureFrame().topLeft()) / scale();
    // Floor, not a bare cast: -0.4 must give pixel -1, outside the picture, where a cast would
    // give 0.
    return {static_cast<int>(std::floor(inPicture.x())), static_cast<int>(std::floor(inPicture.y()))};
}

QImage RegionPicker::picture()
{
    return toolkit::pictureDrawnBy(*this, [this](QPainter& painter) { drawPicker(painter); });
}

void RegionPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawPicker(painter);
    toolkit::drawKeyboardFocusFrame(painter, *this);
}

void RegionPicker::keyPressEvent(QKeyEvent* event)
{
    if (!toolkit::openContextMenuByKey(*this, *event))
        QWidget::keyPressEvent(event);
}

void RegionPicker::drawPicker(QPainter& painter) const
{
    painter.fillRect(rect(), QColor(0x18, 0x18, 0x18));
    if (picture_.isNull())
        return;
    const QRectF frame = pictureFrame();
    painter.drawImage(frame, picture_);
    const auto shownRect = [&](const QRect& pixels) {
        return QRectF(frame.topLeft() + QPointF(pixels.topLeft()) * scale(), QSizeF(pixels.size()) * scale());
    };
    if (region_) {
        painter.setPen(QPen(Qt::yellow, 0, Qt::DashLine));
        painter.drawRect(shownRect(*region_));
    }
    if (firstCorner_) {
        painter.setPen(QPen(Qt::cyan, 0));
        // Widened by 2 on each side, so that a single pixel shows even in a shrunken picture.
        painter.drawRect(shownRect(QRect(*firstCorner_, QSize(1, 1))).adjusted(-2, -2, 2, 2));
    }
}

void RegionPicker::mousePressEvent(QMouseEvent* event)
{
    if (picture_.isNull() || event->button() != Qt::LeftButton)
        return;
    const QPoint pixel = pixelAt(event->position());
    if (!firstCorner_) {
        firstCorner_ = pixel;
        update();
        return;
    }
    const QRect chosen = regionBetween(*firstCorner_, pixel, picture_.size());
    // All state is settled before the signal, so a slot may read region() or call setRegion.
    firstCorner_.reset();
    region_ = chosen;
    update();
    emit regionChosen(chosen);
}

}  // namespace oscilloscope
