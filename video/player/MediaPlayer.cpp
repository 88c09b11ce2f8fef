#include "MediaPlayer.h"

#include "Elsewhere.h"
#include "PositionReadout.h"
#include "VideoDisplay.h"
#include "VideoModule.h"

#include "toolkit/Application.h"
#include "toolkit/Error.h"

#include "video/VideoStage.h"

#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

namespace video::player {

namespace {

// A recording file plays and steps; it cannot record and has no medium to eject.
bool fileDeviceSupports(MediaButton which) { return which != MediaButton::Record && which != MediaButton::Eject; }

}  // namespace

TMediaPlayer::TMediaPlayer(QWidget* parent) : QWidget(parent)
{
    createButtons();
    enableButtons();
    readout_ = new PositionReadout(parentWidget());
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
    letGo();
    // The video's widget lives on the surface and the readout on the parent,
    // which may outlive the player.
    delete video_.data();
    delete readout_.data();
}

void TMediaPlayer::createButtons()
{
    for (int i = 0; i < kMediaButtonCount; ++i) {
        const auto which = static_cast<MediaButton>(i);
        auto* button = new PlayerButton(which, this);
        connect(button, &QAbstractButton::clicked, this,
                [this, which] { toolkit::TApplication::runHandler([this, which] { press(which); }); });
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
    const std::optional<int> count = knowsLength() ? std::optional(Length()) : std::nullopt;
    if (!recording_)
        readout_->clear();
    else if (!waiting_.empty())
        readout_->setText(waitingText(std::nullopt, count));
    else if (awaited_)
        readout_->setText(waitingText(*awaited_, count));
    else
        readout_->showPosition(position_, count, recording_->framesPerSecond());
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
        video_ = new VideoDisplay(surface_);
    placeDisplay();
}

void TMediaPlayer::setDisplayRect(const QRect& rect)
{
    displayRect_ = rect;
    placeDisplay();
}

void TMediaPlayer::placeDisplay()
{
    if (!video_ || settingUp_)
        return;
    const QSize ownSize = recording_ ? recording_->frameSize() : QSize();
    video_->setGeometry(displayRect_.isEmpty() ? QRect(QPoint(0, 0), ownSize) : displayRect_);
    if (recording_)
        showFrame(heading());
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

// What the player and the threads of one recording share. The opening
// thread sets the recording, or the failure, before it posts News::opened;
// the interface thread takes it after reading that news. Whichever holds it
// last lets go of it: the opening thread, or a thread of its own.
struct TMediaPlayer::Session {
    std::shared_ptr<Mailbox> news;
    std::stop_source stop;  // given up: every read of the file gives up at once
    std::unique_ptr<Recording> recording;
    std::exception_ptr failure;
};

namespace {

using News = Mailbox::News;

std::unique_ptr<Recording> openAtFirstFrame(const QString& path, std::shared_ptr<Mailbox> news, std::stop_token stop)
{
    std::unique_ptr<Recording> recording = videoStage().open(path, std::move(news), std::move(stop));
    // Asked at no size, the first frame is decoded without an image made of it.
    if (recording->frame(0, QSize()).number < 0)
        throw toolkit::Error(recording->lastError());
    return recording;
}

}  // namespace

void TMediaPlayer::Open(std::function<void()> whenOpened)
{
    Close();
    const int opening = ++openings_;
    opening_ = true;
    whenOpened_ = std::move(whenOpened);
    session_ = std::make_shared<Session>();
    session_->news = std::make_shared<Mailbox>([this, opening] {
        QMetaObject::invokeMethod(this, [this, opening] { readNews(opening); }, Qt::QueuedConnection);
    });
    runElsewhere([session = session_, path = FileName] {
        try {
            session->recording = openAtFirstFrame(path, session->news, session->stop.get_token());
        } catch (...) {
            session->failure = std::current_exception();
        }
        session->news->post(News::opened);
    });
}

// The one place the video threads' news is read.
void TMediaPlayer::readNews(int opening)
{
    // News of an opening given up, posted before it was, is not read; nor
    // is the recording's before the opening thread has handed it over.
    if (opening != openings_ || (opening_ && !session_->news->holds(News::opened)))
        return;
    std::vector<News> news = session_->news->take();
    std::stable_partition(news.begin(), news.end(), [](News told) { return told == News::opened; });
    for (const News told : news) {
        if (told == News::opened)
            finishOpening();
        // Whatever was told, a handler called on the way may have closed
        // the recording or opened another.
        if (opening != openings_ || !recording_)
            return;
        if (told == News::wholeIndexRead && recording_->takeWholeIndex())
            followSettledCount();
        else if (told == News::countSettled)
            followSettledCount();
        else if (told != News::opened)
            showAwaitedFrame();
    }
}

void TMediaPlayer::finishOpening()
{
    opening_ = false;
    if (const std::exception_ptr failure = session_->failure) {
        whenOpened_ = nullptr;
        letGo();
        toolkit::TApplication::runHandler([failure] { std::rethrow_exception(failure); });
        return;
    }
    recording_ = std::move(session_->recording);
    lengthKnown_ = recording_->knowsFrameCount();
    position_ = 0;
    setMode(Mode::Stopped);
    enableButtons();
    // The caller sets the display up (its rectangle) before the first frame
    // is made into a picture, once, at the size it is shown at: a 4K frame
    // takes the video side tens of milliseconds for each size.
    if (whenOpened_) {
        settingUp_ = true;
        toolkit::TApplication::runHandler(std::exchange(whenOpened_, nullptr));
        settingUp_ = false;
    }
    if (!recording_)
        return;  // closed by the caller meanwhile
    placeDisplay();
    emit positionChanged(position_);
}

void TMediaPlayer::Close()
{
    ++openings_;
    opening_ = false;
    whenOpened_ = nullptr;
    waiting_.clear();
    awaited_.reset();
    playTimer_.stop();
    letGo();
    lengthKnown_ = true;
    position_ = 0;
    setMode(Mode::NotOpen);
    enableButtons();
    if (video_)
        video_->showFrame(QImage());
    updatePartsVisibility();
}

void TMediaPlayer::letGo()
{
    if (!session_)
        return;
    // Nothing of it wakes the player again, and its threads end at their
    // next read, on their own time.
    session_->news->close();
    session_->stop.request_stop();
    runElsewhere([session = std::move(session_), recording = std::shared_ptr<Recording>(std::move(recording_))] {});
}

void TMediaPlayer::setFrames(int frames) { frames_ = std::max(0, frames); }

int TMediaPlayer::stepSize() const { return frames_ > 0 ? frames_ : std::max(1, Length() / 10); }

int TMediaPlayer::Length() const { return recording_ ? recording_->frameCount() : 0; }

bool TMediaPlayer::waitsForLength(MediaButton which, int frame)
{
    if (!recording_ || (waiting_.empty() && (knowsLength() || frame < Length())))
        return false;
    waiting_.push_back(which);
    showState();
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
    if (!waitsForLength(MediaButton::Step, frames_ > 0 ? heading() + frames_ : INT_MAX))
        moveTo(heading() + stepSize());
}

void TMediaPlayer::Back()
{
    if (!waitsForLength(MediaButton::Back, frames_ > 0 ? heading() - frames_ : INT_MAX))
        moveTo(heading() - stepSize());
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
    Recording::Shown shown = recording_->frameAtOnce(frame, shownSize);
    // A frame on its way is told of through the mailbox; the readout says
    // it is waited for.
    awaited_ = shown.coming ? std::optional(frame) : std::nullopt;
    const bool moved = shown.number >= 0 && shown.number != position_;
    if (shown.number >= 0) {
        position_ = shown.number;
        if (video_)
            video_->showFrame(std::move(shown.image));
    }
    if (moved)
        emit positionChanged(position_);
    else
        showState();
}

void TMediaPlayer::showAwaitedFrame()
{
    if (awaited_)
        showFrame(*awaited_);
}

// The whole recording has been read: the readout gives its number of frames,
// the frame shown follows where it counted other frames than the container
// listed, and the presses that waited for it are done.
void TMediaPlayer::followSettledCount()
{
    lengthKnown_ = true;
    showFrame(std::min(heading(), Length() - 1));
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

}  // namespace video::player
