#include "VideoDisplay.h"

#include <QPainter>

namespace video::player {

VideoDisplay::VideoDisplay(QWidget* surface) : QWidget(surface)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Pointer events belong to the surface and whatever lies under the video.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VideoDisplay::showFrame(QImage frame)
{
    frame_ = std::move(frame);
    update();
}

void VideoDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (frame_.size() != size())
        painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, frame_);
}

}  // namespace video::player
