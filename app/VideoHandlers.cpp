#include "MonitorP1.h"

#include "video/player/MediaPlayer.h"

#include <QPainter>

// Opening a recording and capturing a frame of it.

namespace {

// Where the video is shown on the image frame: left, top, width, height.
const QRect kVideoRect(1, 1, 735, 566);
// What a capture copies, in the client area and in the processed picture
// alike: left 1, top 1, right 735 and bottom 566 exclusive, so row 0 and
// column 0 of the picture are never written.
const QRect kCaptureRect(QPoint(1, 1), QPoint(734, 565));
// The picture a capture gives a processed view that holds none: white, of
// the view's designed size.
const QSize kProcessedViewSize(735, 566);

}  // namespace

void TMonitor2::MuveClick(QObject*)
{
    showVideoMode();
    if (OpenDialog1.Execute())
        openRecordingInMode(OpenDialog1.FileName);
}

void TMonitor2::showVideoMode()
{
    enterMode(Mode::video);
    Panel4->show();
    Panel5->show();
    Panel6->show();
    Button3->show();
    ScrollBar1->hide();
    MediaPlayer1->show();
    showChannelChoice();
}

void TMonitor2::openRecordingInMode(const QString& path)
{
    MediaPlayer1->FileName = path;
    MediaPlayer1->setDisplay(Panel5);
    // The recording opens while the window goes on answering; the step size
    // and the display rectangle are set once it is open, and not where it
    // cannot be opened.
    MediaPlayer1->Open([this] {
        MediaPlayer1->setFrames(1);
        MediaPlayer1->setDisplayRect(kVideoRect);
    });
}

void TMonitor2::Button3Click(QObject*)
{
    // The empty picture that runs and line selections leave in a view that
    // held none would take nothing of the frame: it is replaced like none.
    if (const toolkit::Bitmap* picture = Image2->picture(); picture && picture->isEmpty())
        Image2->setPicture(toolkit::Bitmap(kProcessedViewSize.width(), kProcessedViewSize.height()));
    // The window draws its own client area into the picture, as it is on
    // display now: the video frame with the strip of the window around the
    // image frame's corner. Taken from the window's widgets rather than the
    // screen, another window lying over it is never copied. The painter is
    // clipped to the picture, so a smaller picture takes what fits.
    Image2->canvas().drawWith(
        [this](QPainter& painter) { ClientArea->render(&painter, kCaptureRect.topLeft(), QRegion(kCaptureRect)); });
    // The capture rectangle covers every column and row a marker can lie on.
    Marker.coveredIn(line_signal::MarkedView::processed);
    frameCaptured_ = true;
    emit workbenchChanged();
    saveProcessedPictureAs();
}
