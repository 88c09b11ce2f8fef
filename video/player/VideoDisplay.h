#pragma once

#include <QImage>
#include <QWidget>

namespace video::player {

// The video's place on the display surface: a child widget covering the
// display rectangle that paints the current frame. Being a widget of the
// window, it shows in the window's own rendering (frame capture) as on screen.
class VideoDisplay : public QWidget {
    Q_OBJECT

public:
    explicit VideoDisplay(QWidget* surface);

    void showFrame(QImage frame);
    const QImage& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

}  // namespace video::player
