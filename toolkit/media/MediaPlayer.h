#pragma once

#include "PlaybackClock.h"
#include "PlayerButton.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>

class QAbstractButton;
class QLabel;

namespace toolkit {

namespace media {
class PositionReadout;
class Recording;
class VideoDisplay;
}  // namespace media

// The media player control: a row of nine player buttons (play, pause, stop,
// next, previous, step, back, record, eject) that plays a recording on a
// display surface of the window.
//
// It is layered: the recording, opened by the video stage (loaded as a module
// of its own the first time, see VideoModule.h), hands out frames by number as
// images of the display rectangle's size, and a child widget of the surface
// paints them. All of it is called on the user-interface thread (the stage
// decodes on a worker thread of its own, which only fills its frame cache);
// playing is driven by a timer, and every signal comes on that thread too.
//
// Like a multimedia device it does nothing by itself: setting FileName does
// not open, opening shows the first frame without playing. Play at the end
// starts again from the beginning; stop halts where it is; next goes to the
// last frame and previous to the first; step and back move by the step size.
//
// It tells what it is doing: play stays down while playing (pause while
// paused), and a line just below the row, on the row's parent, shows the frame
// on display with its time. The buttons take the focus by Tab; Left and Right
// move it along the row.
class TMediaPlayer : public QWidget {
    Q_OBJECT

public:
    enum class Mode { NotOpen, Stopped, Playing, Paused };

    explicit TMediaPlayer(QWidget* parent = nullptr);
    ~TMediaPlayer() override;

    QString FileName;

    // The widget the video is drawn on, and the rectangle inside it (left,
    // top, width, height) that the video is scaled to. An empty rectangle
    // shows the video at its own size at the surface's top-left corner.
    void setDisplay(QWidget* surface);
    QWidget* display() const { return surface_; }
    void setDisplayRect(const QRect& rect);
    QRect displayRect() const { return displayRect_; }

    // Closes a recording opened before, then opens FileName and shows its
    // first frame; throws toolkit::Error with the media library's text when it
    // cannot, or the loader's when the video stage cannot be loaded (and then
    // nothing is open).
    void Open();
    void Close();

    // How many frames the step and back buttons move; 0 (the default) means
    // a tenth of the recording.
    void setFrames(int frames);
    int frames() const { return frames_; }

    // What the buttons do.
    void Play();
    void Pause();  // pauses playing, or resumes where paused
    void Stop();
    void Next();
    void Previous();
    void Step();
    void Back();

    Mode mode() const { return mode_; }
    // The frame shown (0 when nothing is open) and the number of frames.
    int Position() const { return position_; }
    int Length() const;
    QAbstractButton* button(MediaButton which) const;
    // The line below the row: empty while nothing is open.
    QLabel* positionReadout() const;

    // Frames skipped since the last Play because they were due before the
    // player could show them.
    int droppedFrames() const { return dropped_; }
    // What the decoded frames kept for stepping hold.
    std::size_t cachedBytes() const;

signals:
    void positionChanged(int frame);
    void modeChanged(toolkit::TMediaPlayer::Mode mode);

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createButtons();
    void layOutButtons();
    void enableButtons();
    void press(MediaButton which);
    void moveFocusAlongRow(int direction);
    void showState();
    void placeReadout();

    void moveTo(int frame);
    void showFrame(int frame);
    void followCorrectedCount();
    void placeDisplay();
    void updatePartsVisibility();
    void startPlaying();
    void showDueFrame();
    void setMode(Mode mode);
    int stepSize() const;

    std::unique_ptr<media::Recording> recording_;
    QPointer<QWidget> surface_;
    QPointer<media::VideoDisplay> video_;
    QPointer<media::PositionReadout> readout_;
    QRect displayRect_;
    std::array<QAbstractButton*, kMediaButtonCount> buttons_{};
    media::PlaybackClock clock_;
    QTimer playTimer_;
    Mode mode_ = Mode::NotOpen;
    int position_ = 0;
    int frames_ = 0;
    int dropped_ = 0;
};

}  // namespace toolkit
