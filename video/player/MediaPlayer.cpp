#include "MediaPlayer.h"

#include "PositionReadout.h"
#include "VideoDisplay.h"
#include "VideoModule.h"

#include "toolkit/Application.h"
#include "toolkit/Error.h"

#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

namespace toolkit {

namespace {

// A recording file plays and steps; it cannot record and has no medium to eject.
bool fileDeviceSupports(MediaButton which) { return which != MediaButton::Record && which != MediaButton::Eject; }

}  // namespace

TMediaPlayer::TMediaPlayer(QWidget* parent) : QWidget(parent)
{
    createButtons();
    enableButtons();
    readout_ = new media::PositionReadout(parentWidget());
    updatePartsVisibility();
    // The buttons held down and the readout follow the player's own news.
    connect(this, &TMediaPlayer::positionChanged, this, &TMediaPlayer::showState);
    connect(this, &TMediaPlayer::modeChanged, this, &TMediaPlayer::showState);
    playTimer_.setSingleShot(true);
    playTimer_.setTimerType(Qt::PreciseTimer);
    connect(&playTimer_, &QTimer::timeout, this, [this] { showDueFrame(); });
}

TMediaPlayer::~TMediaPlayer()
{
    // The video's widget lives on the surface and the readout on the parent,
    // which may outlive the player.
    delete video_.data();
    delete readout_.data();
}

void TMediaPlayer::createButtons()
{
    for (int i = 0; i < kMediaButtonCount; ++i) {
        const auto which = static_cast<MediaButton>(i);
        auto* button = new media::PlayerButton(which, this);
        connect(button, &QAbstractButton::clicked, this,
                [this, which] { TApplication::runHandler([this, which] { press(which); }); });
        buttons_[i] = button;
    }
    layOutButtons();
}

void TMediaPlayer::layOutButtons()
{
    // The row shares the control's width out evenly, to the last pixel.
    for (int i = 0; i < kMediaButtonCount; ++i) {
        const int left = i * width() / kMediaButtonCount;
        const int right = (i + 1) * width() / kMediaButtonCount;
        buttons_[i]->setGeometry(left, 0, right - left, height());
    }
}

void TMediaPlayer::enableButtons()
{
    for (int i = 0; i < kMediaButtonCount; ++i)
        buttons_[i]->setEnabled(recording_ && fileDeviceSupports(static_cast<MediaButton>(i)));
}

QAbstractButton* TMediaPlayer::button(MediaButton which) const { return buttons_[static_cast<int>(which)]; }

QLabel* TMediaPlayer::positionReadout() const { return readout_; }

void TMediaPlayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
        moveFocusAlongRow(event->key() == Qt::Key_Right ? 1 : -1);
    else
        QWidget::keyPressEvent(event);
}

// To the nearest button in that direction that can take the focus; at either
// end of the row the focus stays where it is.
void TMediaPlayer::moveFocusAlongRow(int direction)
{
    const auto focused = std::find_if(buttons_.begin(), buttons_.end(), [](auto* b) { return b->hasFocus(); });
    if (focused == buttons_.end())
        return;
    for (auto i = focused - buttons_.begin() + direction; i >= 0 && i < kMediaButtonCount; i += direction) {
        if (buttons_[i]->isEnabled()) {
            buttons_[i]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TMediaPlayer::showState()
{
    button(MediaButton::Play)->setChecked(mode_ == Mode::Playing);
    button(MediaButton::Pause)->setChecked(mode_ == Mode::Paused);
    if (!readout_)
        return;
    if (recording_)
        readout_->showPosition(position_, knowsLength() ? std::optional(Length()) : std::nullopt,
                               recording_->framesPerSecond());
    else
        readout_->clear();
}

void TMediaPlayer::placeReadout()
{
    if (readout_)
        readout_->placeBelow(geometry());
}

void TMediaPlayer::press(MediaButton which)
{
    switch (which) {
    case MediaButton::Play: Play(); break;
    case MediaButton::Pause: Pause(); break;
    case MediaButton::Stop: Stop(); break;
    case MediaButton::Next: Next(); break;
    case MediaButton::Prev: Previous(); break;
    case MediaButton::Step: Step(); break;
    case MediaButton::Back: Back(); break;
    case MediaButton::Record:
    case MediaButton::Eject: break;
    }
}

void TMediaPlayer::setDisplay(QWidget* surface)
{
    if (surface == surface_)
        return;
    delete video_.data();
    surface_ = surface;
    if (surface_)
        video_ = new media::VideoDisplay(surface_);
    placeDisplay();
}

void TMediaPlayer::setDisplayRect(const QRect& rect)
{
    displayRect_ = rect;
    placeDisplay();
}

void TMediaPlayer::placeDisplay()
{
    if (!video_)
        return;
    const QSize ownSize = recording_ ? recording_->frameSize() : QSize();
    video_->setGeometry(displayRect_.isEmpty() ? QRect(QPoint(0, 0), ownSize) : displayRect_);
    if (recording_)
        showFrame(position_);
    updatePartsVisibility();
}

void TMediaPlayer::updatePartsVisibility()
{
    // The readout and the video show only together with the buttons: while
    // the player is put away the surface serves pictures.
    const bool rowShown = !isHidden();
    if (readout_)
        readout_->setVisible(rowShown && readout_->parentWidget());
    if (!video_)
        return;
    const bool videoShown = recording_ && rowShown;
    video_->setVisible(videoShown);
    if (videoShown)
        video_->raise();
}

bool TMediaPlayer::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent: updatePartsVisibility(); break;
    case QEvent::ParentChange:
        // The readout goes along to the row's new parent.
        if (readout_)
            readout_->setParent(parentWidget());
        placeReadout();
        updatePartsVisibility();
        break;
    default: break;
    }
    return QWidget::event(event);
}

void TMediaPlayer::moveEvent(QMoveEvent*) { placeReadout(); }

void TMediaPlayer::resizeEvent(QResizeEvent*)
{
    layOutButtons();
    placeReadout();
}

// What the opening thread hands over: the recording at its first frame, or
// what went wrong. A recording opened is handed over also where its first
// frame could not be decoded: it is used, and so let go, on the interface
// thread only, where its notices are received.
struct TMediaPlayer::Opened {
    std::unique_ptr<media::Recording> recording;
    std::exception_ptr failure;
};

namespace {

void openAtFirstFrame(const QString& path, std::unique_ptr<media::Recording>& recording)
{
    recording = media::videoStage().open(path);
    // Asked at no size, the first frame is decoded without an image made of it.
    if (recording->frame(0, QSize()).number < 0)
        throw Error(recording->lastError());
}

}  // namespace

void TMediaPlayer::Open(std::function<void()> whenOpened)
{
    Close();
    const int opening = ++openings_;
    opening_ = true;
    whenOpened_ = std::move(whenOpened);
    opener_ = std::jthread([this, opening, path = FileName] {
        auto opened = std::make_shared<Opened>();
        try {
            openAtFirstFrame(path, opened->recording);
        } catch (...) {
            opened->failure = std::current_exception();
        }
        // Handed over whole: the last hold on the recording goes on the
        // interface thread.
        QMetaObject::invokeMethod(
            this, [this, opening, opened = std::move(opened)] { finishOpening(opening, *opened); },
            Qt::QueuedConnection);
    });
}

void TMediaPlayer::finishOpening(int opening, Opened& opened)
{
    if (opening != openings_)
        return;  // given up for a later one, or closed
    opening_ = false;
    if (opened.failure) {
        whenOpened_ = nullptr;
        TApplication::runHandler([&opened] { std::rethrow_exception(opened.failure); });
        return;
    }
    recording_ = std::move(opened.recording);
    lengthKnown_ = recording_->knowsFrameCount();
    recording_->setWhenCountSettled([this] { TApplication::runHandler([this] { followSettledCount(); }); });
    position_ = 0;
    setMode(Mode::Stopped);
    enableButtons();
    placeDisplay();
    emit positionChanged(position_);
    if (whenOpened_)
        TApplication::runHandler(std::exchange(whenOpened_, nullptr));
}

void TMediaPlayer::Close()
{
    ++openings_;
    opening_ = false;
    whenOpened_ = nullptr;
    waiting_.clear();
    playTimer_.stop();
    recording_.reset();
    lengthKnown_ = true;
    position_ = 0;
    setMode(Mode::NotOpen);
    enableButtons();
    if (video_)
        video_->showFrame(QImage());
    updatePartsVisibility();
}

void TMediaPlayer::setFrames(int frames) { frames_ = std::max(0, frames); }

int TMediaPlayer::stepSize() const { return frames_ > 0 ? frames_ : std::max(1, Length() / 10); }

int TMediaPlayer::Length() const { return recording_ ? recording_->frameCount() : 0; }

bool TMediaPlayer::waitsForLength(MediaButton which, int frame)
{
    if (!recording_ || (waiting_.empty() && (knowsLength() || frame < Length())))
        return false;
    waiting_.push_back(which);
    return true;
}

std::size_t TMediaPlayer::cachedBytes() const { return recording_ ? recording_->cachedBytes() : 0; }

void TMediaPlayer::Play()
{
    if (!recording_ || mode_ == Mode::Playing || waitsForLength(MediaButton::Play, INT_MAX))
        return;
    if (mode_ != Mode::Paused && position_ >= Length() - 1)
        showFrame(0);
    startPlaying();
}

void TMediaPlayer::Pause()
{
    if (mode_ == Mode::Playing) {
        playTimer_.stop();
        setMode(Mode::Paused);
    } else if (mode_ == Mode::Paused) {
        startPlaying();
    }
}

void TMediaPlayer::Stop()
{
    if (mode_ == Mode::Playing || mode_ == Mode::Paused) {
        playTimer_.stop();
        setMode(Mode::Stopped);
    }
}

void TMediaPlayer::Next()
{
    if (!waitsForLength(MediaButton::Next, INT_MAX))
        moveTo(Length() - 1);
}

void TMediaPlayer::Previous()
{
    if (!waitsForLength(MediaButton::Prev, 0))
        moveTo(0);
}

// Without a step size of its own a step is a tenth of the recording: it needs
// the recording's length.
void TMediaPlayer::Step()
{
    if (!waitsForLength(MediaButton::Step, frames_ > 0 ? position_ + frames_ : INT_MAX))
        moveTo(position_ + stepSize());
}

void TMediaPlayer::Back()
{
    if (!waitsForLength(MediaButton::Back, frames_ > 0 ? position_ - frames_ : INT_MAX))
        moveTo(position_ - stepSize());
}

void TMediaPlayer::moveTo(int frame)
{
    if (!recording_)
        return;
    playTimer_.stop();
    setMode(Mode::Stopped);
    showFrame(std::clamp(frame, 0, Length() - 1));
}

void TMediaPlayer::showFrame(int frame)
{
    const QSize shownSize = video_ ? video_->size() : QSize();
    recording_->setShownSize(shownSize);
    media::Recording::Shown shown = recording_->frame(frame, shownSize);
    if (shown.number < 0)
        return;
    const bool moved = shown.number != position_;
    position_ = shown.number;
    if (video_)
        video_->showFrame(std::move(shown.image));
    if (moved)
        emit positionChanged(position_);
}

// The whole recording has been read: the readout gives its number of frames,
// the frame shown follows where it counted other frames than the container
// listed, and the presses that waited for it are done.
void TMediaPlayer::followSettledCount()
{
    lengthKnown_ = true;
    showFrame(std::min(position_, Length() - 1));
    showState();
    for (const MediaButton which : std::exchange(waiting_, {}))
        press(which);
}

void TMediaPlayer::startPlaying()
{
    dropped_ = 0;
    clock_.start(position_, recording_->framesPerSecond());
    setMode(Mode::Playing);
    playTimer_.start(clock_.millisecondsUntilAfter(position_));
}

void TMediaPlayer::showDueFrame()
{
    const int last = Length() - 1;
    const int due = std::min(clock_.dueFrame(), last);
    if (due > position_) {
        dropped_ += due - position_ - 1;
        showFrame(due);
    }
    if (due >= last) {
        setMode(Mode::Stopped);
        return;
    }
    playTimer_.start(clock_.millisecondsUntilAfter(position_));
}

void TMediaPlayer::setMode(Mode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    emit modeChanged(mode_);
}

}  // namespace toolkit
