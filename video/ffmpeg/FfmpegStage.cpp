#include "FfmpegStage.h"

#include "FrameConverter.h"
#include "FrameSource.h"

namespace toolkit::media {

namespace {

class FfmpegRecording : public Recording {
public:
    FfmpegRecording(const QString& path, std::shared_ptr<Mailbox> news, std::stop_token stop)
        : source_(path, std::move(news), std::move(stop))
    {
    }

    int frameCount() const override { return source_.framesKnown(); }
    bool knowsFrameCount() const override { return source_.knowsFrameCount(); }
    double framesPerSecond() const override { return source_.framesPerSecond(); }
    QSize frameSize() const override { return source_.frameSize(); }
    std::size_t cachedBytes() const override { return source_.cache().bytes(); }
    void setShownSize(QSize size) override { source_.setShownSize(size); }

    Shown frame(int number, QSize size) override { return shownAt(source_.frame(number), size); }

    Shown frameAtOnce(int number, QSize size) override
    {
        const std::optional<FrameSource::Shown> shown = source_.frameAtOnce(number);
        if (!shown)
            return {.number = -1, .image = QImage(), .coming = true};
        return shownAt(*shown, size);
    }

    // A frame left undecoded without an error of the decoder's own is one
    // whose data the library could make nothing of.
    QString lastError() const override
    {
        return libraryText(source_.lastError() < 0 ? source_.lastError() : AVERROR_INVALIDDATA);
    }

    bool takeWholeIndex() override { return source_.takeWholeIndex(); }

private:
    Shown shownAt(const FrameSource::Shown& shown, QSize size)
    {
        if (!shown.frame)
            return {};
        return {shown.number, converter_.convert(*shown.frame, size, source_.quarterTurns())};
    }

    FrameSource source_;
    FrameConverter converter_;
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

}  // namespace toolkit::media
