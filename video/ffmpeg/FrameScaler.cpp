#include "FrameScaler.h"

#include "FrameConverter.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace toolkit::media {

FramePtr FrameScaler::shrunk(FramePtr frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const qint64 ownPixels = qint64{frame->width} * frame->height;
    const qint64 keptPixels = qint64{keptSize_.width()} * keptSize_.height();
    if (keptSize_.isEmpty() || keptPixels >= ownPixels || !sws_isSupportedOutput(format))
        return frame;
    // Area averaging: the cheapest filter that does not alias when shrinking
    // by a large factor, and the scaling runs for every frame decoded.
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height, format, keptSize_.width(),
                                       keptSize_.height(), format, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler_)
        return frame;
    FramePtr kept = allocateFrame();
    kept->format = frame->format;
    kept->width = keptSize_.width();
    kept->height = keptSize_.height();
    if (av_frame_get_buffer(kept.get(), 0) < 0 || av_frame_copy_props(kept.get(), frame.get()) < 0)
        return frame;
    // The matrix of an untagged frame goes by its rows, which shrinking loses.
    kept->colorspace = colourMatrixOf(*frame);
    sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, kept->data, kept->linesize);
    return kept;
}

}  // namespace toolkit::media
