#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>
#include <vector>

namespace video {

// The one way news goes from the video threads (the opening, the reading of
// the whole recording, the decoding) to the interface thread: posted on any
// of them, read in one place on the interface thread, which is woken for it.
// Once closed (the player has given up what posts here) news wakes nobody.
class Mailbox {
public:
    enum class News {
        opened,          // the opening thread is done: the recording is at its first frame, or failed
        wholeIndexRead,  // the whole recording has been read: every frame numbered
        countSettled,    // the number of frames is known, or differs from the one told before
        frameReady,      // the frame a press waits for is decoded and its picture made, or will not be
    };

    // Called on the posting thread for every news posted until closed.
    explicit Mailbox(std::function<void()> wake) : wake_(std::move(wake)) {}

    void post(News news)
    {
        const std::lock_guard lock(mutex_);
        news_.push_back(news);
        if (wake_)
            wake_();
    }
    // The news posted since the last time, in order.
    std::vector<News> take()
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(news_, {});
    }
    bool holds(News news) const
    {
        const std::lock_guard lock(mutex_);
        return std::find(news_.begin(), news_.end(), news) != news_.end();
    }
    void close()
    {
        const std::lock_guard lock(mutex_);
        wake_ = nullptr;
    }

private:
    mutable std::mutex mutex_;
    std::vector<News> news_;
    std::function<void()> wake_;
};

// What the player needs of a recording, without the decoding library's types:
// the video stage behind it lives in a module of its own (see VideoModule.h),
// so the program starts without that library and loads it for the first
// recording. Errors come as toolkit::Error.
//
// The thread that opens a recording uses it until it posts News::opened;
// the interface thread from then on. Its own threads post to the mailbox it
// was opened with, and end once it is destroyed, on any thread.
class Recording {
public:
    struct Shown {
        int number = -1;  // the frame actually shown; -1 when none could be decoded
        QImage image;     // null when asked at an empty size
        // The frame is still on its way (decoded, its picture made, or
        // waiting for the whole recording to be read): News::frameReady comes
        // once it can be had.
        bool coming = false;
    };

    virtual ~Recording() = default;

    // The number of frames where it is known; until the whole recording has
    // been read (where the container does not list every packet) the number
    // of frames numbered from the first on, which can be shown at once.
    // Never waits.
    virtual int frameCount() const = 0;
    virtual bool knowsFrameCount() const = 0;
    virtual double framesPerSecond() const = 0;
    // The size a frame is shown at: its own, turned upright.
    virtual QSize frameSize() const = 0;
    // What the decoded frames kept for stepping hold.
    virtual std::size_t cachedBytes() const = 0;
    // The size frames are displayed at, for the frames kept from now on.
    virtual void setShownSize(QSize size) = 0;
    // Frame N as an image of the given size, upright, waiting for it to be
    // decoded: for the thread that opens. Where frame N cannot be decoded the
    // nearest that could be is given, and its number.
    virtual Shown frame(int number, QSize size) = 0;
    // The same without waiting, for the interface thread: the picture is
    // made on the video side, so that nothing here takes more than moving
    // it. A frame still on its way comes as coming, and the mailbox is told
    // once it can be had (ask again then).
    virtual Shown frameAtOnce(int number, QSize size) = 0;
    // The library's text of what left the last frame asked for undecoded.
    virtual QString lastError() const = 0;
    // Takes the whole index over, on News::wholeIndexRead; whether the
    // number of frames is news by it (not known before, or counted otherwise).
    virtual bool takeWholeIndex() = 0;
};

class VideoStage {
public:
    virtual ~VideoStage() = default;

    // Opens the recording and reads its start; throws toolkit::Error with the
    // library's text when it cannot. Any thread may open a recording. Its
    // news goes to the mailbox given; a stop requested makes every read of
    // the file give up at once, and the opening with it.
    virtual std::unique_ptr<Recording> open(const QString& path, std::shared_ptr<Mailbox> news,
                                            std::stop_token stop) const = 0;
    std::unique_ptr<Recording> open(const QString& path) const { return open(path, nullptr, {}); }
};

// The one symbol the video module exports: it gives the module's stage.
inline constexpr char kVideoStageEntry[] = "workbenchVideoStage";
using VideoStageEntry = const VideoStage* (*)();

}  // namespace video
