#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace toolkit {

// The media player control: a row of nine player buttons (play, pause, stop,
// next, previous, step, back, record, eject) that plays a recording on a
// display surface of the window.
class TMediaPlayer : public QWidget {
    Q_OBJECT

public:
    explicit TMediaPlayer(QWidget* parent = nullptr);
    ~TMediaPlayer() override;

    QString FileName;
    // The widget the video is drawn on, and the rectangle inside it (left, top,
    // width, height).
    void setDisplay(QWidget* surface);
    void setDisplayRect(const QRect& rect);
    // Closes a recording opened before, then opens FileName; throws
    // toolkit::Error with the media library's text when it cannot.
    void Open();
    // How many frames the step and back buttons move.
    void setFrames(int frames);
};

}  // namespace toolkit
