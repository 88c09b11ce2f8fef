#include "FrameConverter.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace toolkit::media {

namespace {

// The JPEG formats are the plain ones at full range; the scaler wants them
// said that way.
AVPixelFormat plainFormatOf(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

}  // namespace

QImage FrameConverter::convert(const AVFrame& frame, QSize size)
{
    if (size.isEmpty() || frame.width <= 0 || frame.height <= 0)
        return {};
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixelFormat plain = plainFormatOf(format);
    prepareFor({frame.width, frame.height, plain, plain != format || frame.color_range == AVCOL_RANGE_JPEG});
    if (!scaler_)
        return {};
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    std::uint8_t* const target[] = {image.bits()};
    const int targetStride[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, target, targetStride);
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void FrameConverter::prepareFor(const Source& source)
{
    if (scaler_ && source == prepared_)
        return;
    prepared_ = source;
    scaler_.reset(sws_getContext(source.width, source.height, static_cast<AVPixelFormat>(source.format),
                                 source.width, source.height, AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr,
                                 nullptr));
    if (!scaler_)
        return;
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(scaler_.get(), coefficients, source.fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                             1 << 16);
}

}  // namespace toolkit::media
