#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

namespace toolkit {

// One pixel of a bevel along the edge of rect: its top and left edges in one
// colour, its bottom and right edges in the other; returns the rect inside it.
// A rect too narrow or too low for a ring is returned as it is. A panel's
// bevel of width n is n rings; a button's face, two rings of its own colours.
QRect drawBevelRing(QPainter& painter, QRect rect, const QColor& topLeft, const QColor& bottomRight);

// A panel with an outer and an inner bevel, each none, raised or lowered, and a
// solid colour inside; children sit inside the bevels as the design places them.
class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(int bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(int bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int bevelWidth READ bevelWidth WRITE setBevelWidth)

public:
    enum Bevel { bvNone = 0, bvLowered = 1, bvRaised = 2 };

    explicit TPanel(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& colour);
    int bevelOuter() const { return outer_; }
    void setBevelOuter(int bevel);
    int bevelInner() const { return inner_; }
    void setBevelInner(int bevel);
    int bevelWidth() const { return width_; }
    void setBevelWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_{0xC0, 0xC0, 0xC0};
    int outer_ = bvRaised;
    int inner_ = bvNone;
    int width_ = 1;
};

}  // namespace toolkit
