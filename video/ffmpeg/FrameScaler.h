#pragma once

#include "Av.h"

#include <QSize>

namespace video::ffmpeg {

// Shrinks decoded frames to the size they are shown at before they are kept,
// in their own pixel format: a frame of any resolution then takes the memory
// of one display rectangle, so the frame cache holds a whole group of
// pictures of a 1080p recording as of a standard definition one. Frames
// already that small, or of a format the scaler cannot write, are kept at
// their own size; the converter fits whatever it gets to the display. Either
// way a frame kept is in memory of its own (see allocateFrame), none of the
// decoder's.
class FrameScaler {
public:
    // The size frames are kept at, before any turning; empty keeps every
    // frame at its own size.
    void setKeptSize(QSize size) { keptSize_ = size; }
    QSize keptSize() const { return keptSize_; }

    FramePtr shrunk(FramePtr frame);

private:
    struct Geometry {
        int width = 0;
        int height = 0;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        QSize kept;
        bool operator==(const Geometry&) const = default;
    };

    QSize keptSize_;
    ScalerPtr scaler_;     // reused while the frames' geometry stays
    Geometry scaledFor_;
};

}  // namespace video::ffmpeg
