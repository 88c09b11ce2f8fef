#pragma once

#include "Av.h"

#include <QImage>
#include <QSize>

namespace video::ffmpeg {

// The colour matrix a frame's YUV levels were encoded with: the one the
// stream gives, or, where it gives none (or one the converter has no table
// for), the one desktop players take: BT.709 for pictures of more than 576
// rows, BT.601 for standard definition and below. The rows are the stream's
// own: the frame scaler writes the matrix into a frame it shrinks.
AVColorSpace colourMatrixOf(const AVFrame& frame);
// Whether the frame's levels span the full range (JPEG's) rather than the
// video range: as the stream says, or as a JPEG pixel format says.
bool isFullRange(const AVFrame& frame);

// Turns a decoded frame into a colour image of the size it is shown at. The
// colour conversion runs at the frame's own size, where the library has its
// fastest path; the image is then turned by whole quarter turns clockwise, as
// the recording asks, and Qt's smooth scaling fits it to the display. The
// colours follow the frame's matrix and range; its primaries and transfer
// are taken as the display's (no gamut mapping).
class FrameConverter {
public:
    QImage convert(const AVFrame& frame, QSize size, int quarterTurns = 0);

private:
    struct Source {
        int width = 0;
        int height = 0;
        int format = -1;
        bool fullRange = false;
        AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
        bool operator==(const Source&) const = default;
    };
    void prepareFor(const Source& source);

    ScalerPtr scaler_;
    Source prepared_;
};

}  // namespace video::ffmpeg
