// The colours of a frame as the player shows it (and so as it is captured)
// follow the colour matrix and range the stream declares, or for a stream
// that declares none the matrix its size implies: compared with the
// library's own conversion of the same decoded frame, and with the colours
// drawn (the bars' own values, written out), on colour bars over a grey ramp.

#include "NumberedRecordings.h"

#include "video/ffmpeg/Decoder.h"
#include "video/ffmpeg/Demuxer.h"
#include "video/ffmpeg/FfmpegStage.h"

#include <QPainter>

#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <memory>

using video::ffmpeg::FramePtr;

namespace {

// The size the workbench shows a video at.
const QSize kShown(735, 566);

// The bars of 75 % colour over a grey ramp from black to white.
const QRgb kBars[] = {qRgb(191, 191, 191), qRgb(191, 191, 0), qRgb(0, 191, 191), qRgb(0, 191, 0),
                      qRgb(191, 0, 191),   qRgb(191, 0, 0),   qRgb(0, 0, 191),   qRgb(0, 0, 0)};
constexpr int kBarCount = 8;

QRectF barOf(int bar, QSizeF size)
{
    return QRectF(bar * size.width() / kBarCount, 0, size.width() / kBarCount, size.height() * 2 / 3);
}

QImage barsOverRamp(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int bar = 0; bar < kBarCount; ++bar)
        painter.fillRect(barOf(bar, size), QColor(kBars[bar]));
    for (int x = 0; x < size.width(); ++x) {
        const int level = x * 255 / (size.width() - 1);
        painter.fillRect(QRectF(x, size.height() * 2 / 3, 1, size.height()), QColor(level, level, level));
    }
    return image;
}

struct Coded {
    const char* name;
    const char* fileName;  // the extension picks the container
    const char* encoder;
    int width;
    int height;
    const char* pixelFormat;  // empty: the encoder's own
    const char* matrix;       // encoded with; empty: the library's unasked BT.601
    const char* range;
    bool declared;  // whether the stream declares its matrix
    // What the colours are to be converted with.
    int scalerMatrix;
    bool fullRange;
};

void PrintTo(const Coded& coded, std::ostream* out) { *out << coded.fileName; }

QString recordingOf(const Coded& coded)
{
    video_tools::RecordingFormat format;
    format.encoders = {QString::fromLatin1(coded.encoder)};
    format.width = coded.width;
    format.height = coded.height;
    format.pixelFormat = QString::fromLatin1(coded.pixelFormat);
    format.colourMatrix = QString::fromLatin1(coded.matrix);
    format.colourRange = QString::fromLatin1(coded.range);
    format.declaresMatrix = coded.declared;
    format.bFrames = 0;
    format.bitRate = 20'000'000;
    format.options = {{QStringLiteral("preset"), QStringLiteral("ultrafast")},
                      {QStringLiteral("cpu-used"), QStringLiteral("8")}};
    const QString path = numbered::scratchPath(QString::fromLatin1(coded.fileName));
    video_tools::RecordingWriter writer(path, format);
    const QImage frame = barsOverRamp(QSize(coded.width, coded.height));
    for (int i = 0; i < 3; ++i)
        writer.write(frame);
    writer.finish();
    return path;
}

FramePtr firstFrameOf(const QString& path)
{
    video::ffmpeg::Demuxer demuxer(path);
    video::ffmpeg::Decoder decoder(demuxer.stream(), 1);
    FramePtr first;
    const auto keepFirst = [&first](FramePtr frame) {
        if (!first)
            first = std::move(frame);
    };
    video::ffmpeg::PacketPtr packet = video::ffmpeg::allocatePacket();
    while (!first && demuxer.read(*packet))
        decoder.decode(*packet, keepFirst, true);
    if (!first)
        decoder.drain(keepFirst);
    return first;
}

// The library's own conversion of the frame at its own size (as it makes a
// picture of it), scaled to the size shown.
QImage libraryConversion(const AVFrame& frame, int scalerMatrix, bool fullRange)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    SwsContext* scaler = sws_getContext(frame.width, frame.height, format, frame.width, frame.height, AV_PIX_FMT_RGB32,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    const int* coefficients = sws_getCoefficients(scalerMatrix);
    sws_setColorspaceDetails(scaler, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    // A row more for the scaler's vector stores past the last pixel.
    QImage image(frame.width, frame.height + 1, QImage::Format_RGB32);
    std::uint8_t* const target[] = {image.bits()};
    const int targetStride[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, target, targetStride);
    sws_freeContext(scaler);
    return image.copy(0, 0, frame.width, frame.height).scaled(kShown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

double meanDifference(const QImage& one, const QImage& other)
{
    long long sum = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    return static_cast<double>(sum) / (3.0 * one.width() * one.height());
}

// The mean colour of the middle of a bar, clear of its edges.
QRgb middleOf(const QImage& image, int bar)
{
    const QPoint centre = barOf(bar, image.size()).center().toPoint();
    int red = 0, green = 0, blue = 0, count = 0;
    for (int y = centre.y() - 4; y <= centre.y() + 4; ++y)
        for (int x = centre.x() - 4; x <= centre.x() + 4; ++x, ++count) {
            red += qRed(image.pixel(x, y));
            green += qGreen(image.pixel(x, y));
            blue += qBlue(image.pixel(x, y));
        }
    return qRgb(red / count, green / count, blue / count);
}

class ShownColours : public testing::TestWithParam<Coded> {};

TEST_P(ShownColours, FollowTheStreamsMatrixAndRange)
{
    const QString path = recordingOf(GetParam());
    std::unique_ptr<video::Recording> recording = video::ffmpeg::ffmpegStage().open(path);
    recording->setShownSize(kShown);
    const QImage shown = recording->frame(0, kShown).image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), kShown);
    const FramePtr decoded = firstFrameOf(path);
    ASSERT_TRUE(decoded);

    EXPECT_LE(meanDifference(shown, libraryConversion(*decoded, GetParam().scalerMatrix, GetParam().fullRange)), 1.0);
    for (int bar = 0; bar < kBarCount; ++bar) {
        const QRgb middle = middleOf(shown, bar);
        EXPECT_NEAR(qRed(middle), qRed(kBars[bar]), 3) << "bar " << bar;
        EXPECT_NEAR(qGreen(middle), qGreen(kBars[bar]), 3) << "bar " << bar;
        EXPECT_NEAR(qBlue(middle), qBlue(kBars[bar]), 3) << "bar " << bar;
    }
}

// Every matrix a stream may declare, at both ranges, at 8 and 10 bits, in
// the codecs and containers of the player's other tests; the deprecated JPEG
// pixel format, full range by itself; and streams that declare nothing, at
// standard and at high definition.
INSTANTIATE_TEST_SUITE_P(
    Streams, ShownColours,
    testing::Values(
        Coded{"h264_709_mp4", "bt709.mp4", "libx264", 1920, 1080, "", "bt709", "tv", true, SWS_CS_ITU709, false},
        Coded{"h264_709_full_mkv", "bt709-full.mkv", "libx264", 1280, 720, "", "bt709", "pc", true, SWS_CS_ITU709,
              true},
        Coded{"h264_170m_ts", "smpte170m.ts", "libx264", 720, 576, "", "smpte170m", "tv", true, SWS_CS_ITU601, false},
        Coded{"h264_470bg_full_mp4", "bt470bg-full.mp4", "libx264", 720, 576, "", "bt470bg", "pc", true, SWS_CS_ITU601,
              true},
        Coded{"h264_2020_10bit_mkv", "bt2020-10bit.mkv", "libx264", 1280, 720, "yuv420p10le", "bt2020nc", "tv", true,
              SWS_CS_BT2020, false},
        Coded{"vp9_2020_10bit_full_webm", "bt2020-10bit-full.webm", "libvpx-vp9", 1280, 720, "yuv420p10le", "bt2020nc",
              "pc", true, SWS_CS_BT2020, true},
        Coded{"h264_240m_444_mkv", "smpte240m.mkv", "libx264", 720, 576, "yuv444p", "smpte240m", "tv", true,
              SWS_CS_SMPTE240M, false},
        Coded{"mpeg4_fcc_mkv", "fcc.mkv", "mpeg4", 720, 576, "", "fcc", "tv", true, SWS_CS_FCC, false},
        Coded{"mjpeg_avi", "jpeg.avi", "mjpeg", 720, 576, "", "", "", true, SWS_CS_ITU601, true},
        Coded{"mpeg4_sd_avi", "untagged-sd.avi", "mpeg4", 720, 576, "", "smpte170m", "tv", false, SWS_CS_ITU601, false},
        Coded{"h264_hd_mp4", "untagged-hd.mp4", "libx264", 1920, 1080, "", "bt709", "tv", false, SWS_CS_ITU709, false},
        // 720 rows: past standard definition with nothing declared, while a
        // declared BT.470BG holds at any size.
        Coded{"h264_720p_mkv", "untagged-720p.mkv", "libx264", 1280, 720, "", "bt709", "tv", false, SWS_CS_ITU709,
              false},
        Coded{"h264_470bg_720p_mp4", "bt470bg-720p.mp4", "libx264", 1280, 720, "", "bt470bg", "tv", true,
              SWS_CS_ITU601, false}),
    [](const testing::TestParamInfo<Coded>& tested) { return std::string(tested.param.name); });

}  // namespace
