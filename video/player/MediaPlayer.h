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
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace video {
class Recording;
}  // namespace video

namespace video::player {

class PositionReadout;
class VideoDisplay;

// The media player control: a row of nine player buttons (play, pause, stop,
// next, previous, step, back, record, eject) that plays a recording on a
// display surface of the window.
//
// It is layered: the recording, opened by the video stage (loaded as a module
// of its own the first time, see VideoModule.h), hands out frames by number as
// images of the display rectangle's size, and a child widget of the surface
// paints them. All of it is called on the user-interface thread, and nothing
// of it waits for video work there: a recording is opened on a thread of its
// own, then handed over; the stage decodes, and makes the pictures shown, on
// threads of its own; their news comes through one mailbox, read in one
// place (readNews); a recording given up ends on a thread of its own too.
// Playing is driven by a timer, and every signal comes on that thread.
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
    // first frame. It returns before any of that is done, without waiting for
    // an opening given up either: the recording is opened and its first frame
    // decoded on a thread of its own while the window goes on answering, and
    // the buttons wait until that frame shows; whenOpened is called as it is
    // put on display, so that what it sets (the display rectangle) holds for
    // it.
    // Where the recording cannot be opened the error box shows the media
    // library's text, or the loader's when the video stage cannot be loaded;
    // nothing is open then, and whenOpened is not called.
    void Open(std::function<void()> whenOpened = {});
    bool isOpening() const { return opening_; }
    // Closes at once: the recording, or the opening, is given up and ends on
    // a thread of its own.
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
    // The frame shown (0 when nothing is open) and the number of frames:
    // until the whole recording has been read, where its container does not
    // list every packet, the frames numbered from the first on. A press that
    // goes further (next, play, a step beyond them) waits for the whole
    // recording, and so do the presses after it, in order. A press whose
    // frame is still being decoded waits for it, and a later press takes the
    // place of that wait, stepping on from the frame waited for. The window
    // goes on answering meanwhile, and the readout says what is waited for.
    int Position() const { return position_; }
    // Whether a press waits, for its frame or for the whole recording.
    bool isWaiting() const { return awaited_ || !waiting_.empty(); }
    int Length() const;
    bool knowsLength() const { return lengthKnown_; }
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
    void modeChanged(TMediaPlayer::Mode mode);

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

    struct Session;
    void readNews(int opening);
    void finishOpening();
    void letGo();
    int heading() const { return awaited_.value_or(position_); }
    bool waitsForLength(MediaButton which, int frame);
    void moveTo(int frame);
    void showFrame(int frame);
    void showAwaitedFrame();
    void followSettledCount();
    void placeDisplay();
    void updatePartsVisibility();
    void startPlaying();
    void showDueFrame();
    void setMode(Mode mode);
    int stepSize() const;

    // Every member is the interface thread's, but for what the session
    // shares with the recording's threads (see Session).
    std::unique_ptr<Recording> recording_;
    QPointer<QWidget> surface_;
    QPointer<VideoDisplay> video_;
    QPointer<PositionReadout> readout_;
    QRect displayRect_;
    std::array<QAbstractButton*, kMediaButtonCount> buttons_{};
    PlaybackClock clock_;
    QTimer playTimer_;
    Mode mode_ = Mode::NotOpen;
    int position_ = 0;
    int frames_ = 0;
    int dropped_ = 0;
    bool lengthKnown_ = true;           // as the recording last told; true while nothing is open
    std::vector<MediaButton> waiting_;  // presses waiting for the whole recording, in order
    std::optional<int> awaited_;        // the frame a press waits for while it is decoded

    // The recording's session with its threads, from Open to Close: shared
    // with them, and let go of elsewhere.
    std::shared_ptr<Session> session_;
    bool opening_ = false;
    bool settingUp_ = false;  // whenOpened runs: the display is placed after it
    int openings_ = 0;  // tells the latest opening's news from news of those given up
    std::function<void()> whenOpened_;
};

}  // namespace video::player
