#pragma once

#include "Av.h"

#include <QImage>
#include <QSize>

namespace toolkit::media {

// Turns a decoded frame into a colour image of the size it is shown at. The
// colour conversion runs at the frame's own size, where the library has its
// fastest path; the image is then turned by whole quarter turns clockwise, as
// the recording asks, and Qt's smooth scaling fits it to the display.
class FrameConverter {
public:
    QImage convert(const AVFrame& frame, QSize size, int quarterTurns = 0);

private:
    struct Source {
        int width = 0;
        int height = 0;
        int format = -1;
        bool fullRange = false;
        bool operator==(const Source&) const = default;
    };
    void prepareFor(const Source& source);

    ScalerPtr scaler_;
    Source prepared_;
};

}  // namespace toolkit::media
