#pragma once

#include <QScrollBar>

namespace toolkit {

// What a scroll notification reports about the gesture in progress.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// A scroll bar with two handlers, as the windows expect of it:
//
// - scroll(): told of every user gesture (arrow click, track click, thumb drag,
//   wheel, keys) while position() is still the old one; every gesture ends with
//   one more notification, scEndScroll, after the new position is stored, so
//   the handler always sees the final position.
// - change(): runs whenever the position changes, by the user or by code.
//
// setPosition() from code clamps, runs change() only when the position really
// moves, and never runs scroll(). The bar takes the focus on a click or Tab
// and shows it round its thumb.
class TScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit TScrollBar(QWidget* parent = nullptr);

    int position() const { return value(); }
    void setPosition(int position) { setValue(position); }

signals:
    void scroll(toolkit::TScrollCode code, int position);
    void change();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void actionStarted(int action);
    void endGesture();

    bool gestureOpen_ = false;
};

}  // namespace toolkit
