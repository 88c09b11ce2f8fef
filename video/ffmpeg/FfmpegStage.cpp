#include "FfmpegStage.h"

#include "FrameConverter.h"
#include "FrameSource.h"
#include "PictureMaker.h"

#include <optional>
#include <utility>

namespace video::ffmpeg {

namespace {

class FfmpegRecording : public Recording {
public:
    FfmpegRecording(const QString& path, std::shared_ptr<Mailbox> news, std::stop_token stop)
        : source_(path, news, std::move(stop)), pictures_(news, source_.quarterTurns())
    {
    }

    int frameCount() const override { return source_.framesKnown(); }
    bool knowsFrameCount() const override { return source_.knowsFrameCount(); }
    double framesPerSecond() const override { return source_.framesPerSecond(); }
    QSize frameSize() const override { return source_.frameSize(); }
    std::size_t cachedBytes() const override { return source_.cache().bytes(); }
    void setShownSize(QSize size) override { source_.setShownSize(size); }

    // The opening thread's: its picture made there. Asked at no size, as
    // the player asks for the first frame, the rest waits until the frame's
    // picture has been made at the size it is shown at.
    Shown frame(int number, QSize size) override
    {
        const FrameSource::Shown shown = source_.frameAlone(number);
        if (!shown.frame)
            return {};
        if (size.isEmpty())
            return {.number = shown.number, .image = QImage(), .coming = false};
        Shown made{shown.number, converter_.convert(*shown.frame, size, source_.quarterTurns())};
        source_.goOn();
        return made;
    }

    Shown frameAtOnce(int number, QSize size) override
    {
        std::optional<FrameSource::Shown> shown = takePending(number, size);
        if (!shown)
            shown = source_.frameAtOnce(number);
        if (!shown)
            return coming();
        if (!shown->frame)
            return {};
        std::optional<QImage> picture =
            size.isEmpty() ? std::optional(QImage()) : pictures_.pictureOf(shown->frame, size);
        if (!picture) {
            pending_ = Pending{number, size, std::move(*shown)};
            return coming();
        }
        source_.goOn();
        if (size.isEmpty())
            return {.number = shown->number, .image = QImage(), .coming = false};
        makeNeighboursAhead(shown->number, size);
        return {.number = shown->number, .image = std::move(*picture), .coming = false};
    }

    // A frame left undecoded without an error of the decoder's own is one
    // whose data the library could make nothing of.
    QString lastError() const override
    {
        return libraryText(source_.lastError() < 0 ? source_.lastError() : AVERROR_INVALIDDATA);
    }

    bool takeWholeIndex() override { return source_.takeWholeIndex(); }

private:
    // The frame the source gave while its picture is made.
    struct Pending {
        int asked = -1;
        QSize size;
        FrameSource::Shown shown;
    };

    static Shown coming() { return {.number = -1, .image = QImage(), .coming = true}; }

    // Asked again on the news of its picture, the frame is taken as the
    // source gave it: asked anew, one that cannot be decoded would be tried
    // again, and the nearest given again.
    std::optional<FrameSource::Shown> takePending(int number, QSize size)
    {
        std::optional<Pending> pending = std::exchange(pending_, std::nullopt);
        if (!pending || pending->asked != number || pending->size != size)
            return std::nullopt;
        return std::move(pending->shown);
    }

    // A step either way, and the next frame while playing, find their
    // pictures made.
    void makeNeighboursAhead(int number, QSize size)
    {
        pictures_.makeAhead({source_.cache().find(number + 1), source_.cache().find(number - 1)}, size);
    }

    FrameSource source_;
    PictureMaker pictures_;
    FrameConverter converter_;
    std::optional<Pending> pending_;
};

class FfmpegStage : public VideoStage {
public:
    using VideoStage::open;
    std::unique_ptr<Recording> open(const QString& path, std::shared_ptr<Mailbox> news,
                                    std::stop_token stop) const override
    {
        return std::make_unique<FfmpegRecording>(path, std::move(news), std::move(stop));
    }
};

}  // namespace

const VideoStage& ffmpegStage()
{
    static const FfmpegStage stage;
    return stage;
}

}  // namespace video::ffmpeg
