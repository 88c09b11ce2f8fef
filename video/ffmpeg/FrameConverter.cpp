#include "FrameConverter.h"

extern "C" {
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <QThreadPool>
#include <QTransform>

#include <mutex>
#include <new>
#include <shared_mutex>

namespace video::ffmpeg {

namespace {

// Qt scales a large picture smoothly on the threads of its global pool, and
// destroys the pool at the program's exit, where a recording given up may
// still be making its last pictures on a thread of its own. The gate is
// never destroyed; it is closed, before the pool goes, by an object made
// just after the pool: that waits for the scalings under way, and no picture
// is scaled on the pool after it.
struct PoolGate {
    std::shared_mutex mutex;
    bool closed = false;
};

PoolGate& poolGate()
{
    static auto* const gate = new PoolGate;
    return *gate;
}

struct ClosePoolGateAtExit {
    ClosePoolGateAtExit() { QThreadPool::globalInstance(); }
    ~ClosePoolGateAtExit()
    {
        const std::unique_lock lock(poolGate().mutex);
        poolGate().closed = true;
    }
};

// The picture scaled smoothly; at the program's exit, where nobody sees it
// any more, left as it is.
QImage smoothlyScaled(const QImage& image, QSize size)
{
    static const ClosePoolGateAtExit closeAtExit;
    const std::shared_lock lock(poolGate().mutex);
    if (poolGate().closed)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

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

// Standard definition has at most 576 rows; more is high definition.
constexpr int kStandardDefinitionRows = 576;

// The scaler's table of the matrix; SMPTE 170M and BT.470BG are both BT.601.
int scalerMatrixOf(AVColorSpace matrix)
{
    switch (matrix) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    // Constant luminance is no matrix at all; the non-constant one of the
    // same primaries is the nearest the scaler has.
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return SWS_CS_ITU601;
    }
}

// The scaler's vector code converts a row in whole blocks of 16 pixels and
// stores each block whole: up to 60 bytes past a row's last pixel. Rows
// padded to whole blocks take that spill, the last row's included.
constexpr qsizetype kScalerBlockBytes = 64;

QImage scalerTarget(int width, int height)
{
    const qsizetype rowBytes = (qsizetype{width} * 4 + kScalerBlockBytes - 1) / kScalerBlockBytes * kScalerBlockBytes;
    auto* pixels = static_cast<uchar*>(av_malloc(static_cast<std::size_t>(rowBytes * height)));
    if (!pixels)
        throw std::bad_alloc();
    return QImage(pixels, width, height, rowBytes, QImage::Format_RGB32, av_free, pixels);
}

}  // namespace

AVColorSpace colourMatrixOf(const AVFrame& frame)
{
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return frame.colorspace;
    default: return frame.height > kStandardDefinitionRows ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    }
}

bool isFullRange(const AVFrame& frame)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    return frame.color_range == AVCOL_RANGE_JPEG || plainFormatOf(format) != format;
}

QImage FrameConverter::convert(const AVFrame& frame, QSize size, int quarterTurns)
{
    if (size.isEmpty() || frame.width <= 0 || frame.height <= 0)
        return {};
    const auto format = static_cast<AVPixelFormat>(frame.format);
    prepareFor({frame.width, frame.height, plainFormatOf(format), isFullRange(frame), colourMatrixOf(frame)});
    if (!scaler_)
        return {};
    QImage image = scalerTarget(frame.width, frame.height);
    std::uint8_t* const target[] = {image.bits()};
    const int targetStride[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, target, targetStride);
    if (quarterTurns % 4 != 0)
        image = image.transformed(QTransform().rotate(90 * quarterTurns));
    if (image.size() == size)
        return image;
    return smoothlyScaled(image, size);
}

void FrameConverter::prepareFor(const Source& source)
{
    if (scaler_ && source == prepared_)
        return;
    prepared_ = source;
    scaler_.reset(sws_getContext(source.width, source.height, static_cast<AVPixelFormat>(source.format), source.width,
                                 source.height, AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler_)
        return;
    const int* coefficients = sws_getCoefficients(scalerMatrixOf(source.matrix));
    sws_setColorspaceDetails(scaler_.get(), coefficients, source.fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                             1 << 16);
}

}  // namespace video::ffmpeg
