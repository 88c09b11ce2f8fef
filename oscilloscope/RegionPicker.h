#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <optional>

class QPainter;

// The source picture, fitted into the widget, on which two clicks choose the
// rectangle whose statistics are taken: the first click one corner, the
// second the opposite one, both included.
namespace oscilloscope {

class RegionPicker : public QWidget {
    Q_OBJECT

public:
    explicit RegionPicker(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& shownPicture() const { return picture_; }
    void setRegion(const std::optional<QRect>& region);
    const std::optional<QRect>& region() const { return region_; }
    // The picture's pixel under a position in the widget (it may lie outside
    // the picture), and where the picture is drawn.
    QPoint pixelAt(QPointF position) const;
    QRectF pictureFrame() const;
    // The picture with the region drawn over it, without the focus frame,
    // for "Копировать".
    QImage picture();

signals:
    void regionChosen(QRect region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The Menu key and Shift+F10 open the context menu, as a right click.
    void keyPressEvent(QKeyEvent* event) override;

private:
    double scale() const;
    // The picture and the region, as the widget shows them.
    void drawPicker(QPainter& painter) const;

    QImage picture_;
    std::optional<QRect> region_;
    std::optional<QPoint> firstCorner_;
};

// The rectangle two clicked pixels span, both included, whichever corner
// came first; cut to a picture of the given size.
QRect regionBetween(QPoint first, QPoint second, QSize picture);

}  // namespace oscilloscope
