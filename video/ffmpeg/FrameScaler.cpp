#include "FrameScaler.h"

#include "FrameConverter.h"

#include <QThread>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace video::ffmpeg {

namespace {

// Shrinking a 1080p frame takes under a millisecond, but it runs on the
// thread that feeds the decoder, every frame kept: on a quick stream the
// frame threads wait for it. Slices scaled on a few threads of the scaler's
// own give the same bits in a third of the time.
constexpr int kScalingThreads = 4;

// Area averaging: the cheapest filter that does not alias when shrinking by
// a large factor, and the scaling runs for every frame decoded.
ScalerPtr makeScaler(const AVFrame& frame, QSize kept)
{
    ScalerPtr scaler(sws_alloc_context());
    if (!scaler)
        return nullptr;
    SwsContext* context = scaler.get();
    const bool set = av_opt_set_int(context, "srcw", frame.width, 0) >= 0 &&
                     av_opt_set_int(context, "srch", frame.height, 0) >= 0 &&
                     av_opt_set_int(context, "src_format", frame.format, 0) >= 0 &&
                     av_opt_set_int(context, "dstw", kept.width(), 0) >= 0 &&
                     av_opt_set_int(context, "dsth", kept.height(), 0) >= 0 &&
                     av_opt_set_int(context, "dst_format", frame.format, 0) >= 0 &&
                     av_opt_set_int(context, "sws_flags", SWS_AREA, 0) >= 0 &&
                     av_opt_set_int(context, "threads", std::clamp(QThread::idealThreadCount(), 1, kScalingThreads),
                                    0) >= 0;
    if (!set || sws_init_context(context, nullptr, nullptr) < 0)
        return nullptr;
    return scaler;
}

// A copy in memory of its own: a decoder's frame held by the cache would keep
// the decoder's buffers, and with them its pool of frames, for as long as
// the cache keeps it.
FramePtr ownCopy(FramePtr frame)
{
    FramePtr copy = allocateFrame(static_cast<AVPixelFormat>(frame->format), frame->width, frame->height);
    if (!copy || av_frame_copy(copy.get(), frame.get()) < 0 || av_frame_copy_props(copy.get(), frame.get()) < 0)
        return frame;
    return copy;
}

}  // namespace

FramePtr FrameScaler::shrunk(FramePtr frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const qint64 ownPixels = qint64{frame->width} * frame->height;
    const qint64 keptPixels = qint64{keptSize_.width()} * keptSize_.height();
    if (keptSize_.isEmpty() || keptPixels >= ownPixels || !sws_isSupportedOutput(format))
        return ownCopy(std::move(frame));
    const Geometry geometry{frame->width, frame->height, format, keptSize_};
    if (!scaler_ || geometry != scaledFor_) {
        scaler_ = makeScaler(*frame, keptSize_);
        scaledFor_ = geometry;
    }
    if (!scaler_)
        return ownCopy(std::move(frame));
    FramePtr kept = allocateFrame(format, keptSize_.width(), keptSize_.height());
    if (!kept || av_frame_copy_props(kept.get(), frame.get()) < 0)
        return frame;
    // The matrix of an untagged frame goes by its rows, which shrinking loses.
    kept->colorspace = colourMatrixOf(*frame);
    if (sws_scale_frame(scaler_.get(), kept.get(), frame.get()) < 0)
        return frame;
    return kept;
}

}  // namespace video::ffmpeg
