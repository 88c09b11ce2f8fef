#include "FfmpegStage.h"

#include "FrameConverter.h"
#include "FrameSource.h"

namespace toolkit::media {

namespace {

class FfmpegRecording : public Recording {
public:
    explicit FfmpegRecording(const QString& path) : source_(path) {}

    int frameCount() const override { return source_.framesKnown(); }
    bool knowsFrameCount() const override { return source_.knowsFrameCount(); }
    double framesPerSecond() const override { return source_.framesPerSecond(); }
    QSize frameSize() const override { return source_.frameSize(); }
    std::size_t cachedBytes() const override { return source_.cache().bytes(); }
    void setShownSize(QSize size) override { source_.setShownSize(size); }

    Shown frame(int number, QSize size) override
    {
        const FrameSource::Shown shown = source_.frame(number);
        if (!shown.frame)
            return {};
        return {shown.number, converter_.convert(*shown.frame, size, source_.quarterTurns())};
    }

    // A frame left undecoded without an error of the decoder's own is one
    // whose data the library could make nothing of.
    QString lastError() const override
    {
        return libraryText(source_.lastError() < 0 ? source_.lastError() : AVERROR_INVALIDDATA);
    }

    void setWhenCountSettled(std::function<void()> settled) override
    {
        source_.setWhenCountSettled(std::move(settled));
    }

private:
    FrameSource source_;
    FrameConverter converter_;
};

class FfmpegStage : public VideoStage {
public:
    std::unique_ptr<Recording> open(const QString& path) const override
    {
        return std::make_unique<FfmpegRecording>(path);
    }
};

}  // namespace

const VideoStage& ffmpegStage()
{
    static const FfmpegStage stage;
    return stage;
}

}  // namespace toolkit::media
