#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

namespace toolkit::media {

// What the player needs of a recording, without the decoding library's types:
// the video stage behind it lives in a module of its own (see VideoModule.h),
// so the program starts without that library and loads it for the first
// recording. Errors come as toolkit::Error.
class Recording {
public:
    struct Shown {
        int number = -1;  // the frame actually shown; -1 when none could be decoded
        QImage image;     // null when asked at an empty size
    };

    virtual ~Recording() = default;

    // The number of frames where it is known; until the whole recording has
    // been read (where the container does not list every packet) the number
    // of frames numbered from the first on, which can be shown at once.
    virtual int frameCount() const = 0;
    virtual bool knowsFrameCount() const = 0;
    virtual double framesPerSecond() const = 0;
    // The size a frame is shown at: its own, turned upright.
    virtual QSize frameSize() const = 0;
    // What the decoded frames kept for stepping hold.
    virtual std::size_t cachedBytes() const = 0;
    // The size frames are displayed at, for the frames kept from now on.
    virtual void setShownSize(QSize size) = 0;
    // Frame N as an image of the given size, upright. Where frame N cannot be
    // decoded the nearest that could be is given, and its number.
    virtual Shown frame(int number, QSize size) = 0;
    // The library's text of what left the last frame asked for undecoded.
    virtual QString lastError() const = 0;
    // Called on the interface thread once the whole recording has been read,
    // where the count of frames was not known before or differs from the one
    // given before, and where decoding finds a file cut short to hold fewer
    // frames than counted.
    virtual void setWhenCountSettled(std::function<void()> settled) = 0;
};

class VideoStage {
public:
    virtual ~VideoStage() = default;

    // Opens the recording and reads its start; throws toolkit::Error with the
    // library's text when it cannot. Any thread may open a recording; it is
    // used on the interface thread from then on.
    virtual std::unique_ptr<Recording> open(const QString& path) const = 0;
};

// The one symbol the video module exports: it gives the module's stage.
inline constexpr char kVideoStageEntry[] = "workbenchVideoStage";
using VideoStageEntry = const VideoStage* (*)();

}  // namespace toolkit::media
