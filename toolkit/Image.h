#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QWidget>

#include <optional>

namespace toolkit {

// A picture view. It holds at most one picture, always in bitmap form, shows it
// at its top-left corner (or centred, where the design says so) and reports
// pointer moves and presses of the left button in its own coordinates, which
// are the picture's. The right button is the context menu's, which the
// keyboard opens too (the Menu key, Shift+F10) in a view that takes the focus.
//
// A view without a picture is given one on first use, in one of two ways that
// the workbench relies on: drawing on its surface (canvas()) gives it a white
// bitmap of the view's size, while taking its picture as a bitmap
// (pictureBitmap()) gives it an empty 0 x 0 bitmap.
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool center READ center WRITE setCenter)

public:
    explicit TImage(QWidget* parent = nullptr);

    bool hasPicture() const { return picture_.has_value(); }
    Bitmap& canvas();
    // The surface for reading pixels as the view shows them: like canvas(), a
    // view without a picture gets its white bitmap, but reading repaints nothing.
    const Bitmap& shownPicture();
    Bitmap& pictureBitmap();
    // The picture for reading, or nullptr when the view holds none.
    const Bitmap* picture() const { return picture_ ? &*picture_ : nullptr; }

    void setPicture(Bitmap picture);
    // Copies the whole picture of another view (none if it holds none).
    void assignPicture(const TImage& source);

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on) { autoSize_ = on; }
    bool center() const { return center_; }
    void setCenter(bool on);

    // The whole pixel under a pointer position in widget coordinates; on a
    // scaled screen those lie between whole pixels.
    static QPoint pixelAt(QPointF position);

signals:
    // While a button pressed over the view is held, moves keep coming here,
    // with coordinates outside the view (negative ones too).
    void mouseMoved(int x, int y);
    // A press of the left button; the others measure nothing.
    void mousePressed(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Bitmap& surface();
    void pictureReplaced();

    std::optional<Bitmap> picture_;
    bool autoSize_ = false;
    bool center_ = false;
};

}  // namespace toolkit
