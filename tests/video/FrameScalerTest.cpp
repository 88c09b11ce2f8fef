#include "video/ffmpeg/FrameScaler.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <random>

using namespace video::ffmpeg;

namespace {

FramePtr noisyFrame(AVPixelFormat format, int width, int height)
{
    FramePtr frame = allocateFrame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    std::mt19937 noise(width * 31 + height);
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane]; ++plane)
        for (std::size_t byte = 0; byte < frame->buf[plane]->size; ++byte)
            frame->buf[plane]->data[byte] = static_cast<std::uint8_t>(noise());
    return frame;
}

// The plain rule: one call of the scaler on one thread, area averaging.
FramePtr shrunkPlainly(const AVFrame& frame, QSize size)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    SwsContext* scaler = sws_getContext(frame.width, frame.height, format, size.width(), size.height(), format,
                                        SWS_AREA, nullptr, nullptr, nullptr);
    FramePtr kept = allocateFrame();
    kept->format = frame.format;
    kept->width = size.width();
    kept->height = size.height();
    EXPECT_GE(av_frame_get_buffer(kept.get(), 0), 0);
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, kept->data, kept->linesize);
    sws_freeContext(scaler);
    return kept;
}

bool sameRows(const AVFrame& a, const AVFrame& b)
{
    const auto format = static_cast<AVPixelFormat>(a.format);
    const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        const int rowBytes = av_image_get_linesize(format, a.width, plane);
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma ? AV_CEIL_RSHIFT(a.height, described->log2_chroma_h) : a.height;
        for (int row = 0; row < rows; ++row)
            if (std::memcmp(a.data[plane] + row * a.linesize[plane], b.data[plane] + row * b.linesize[plane],
                            static_cast<std::size_t>(rowBytes)) != 0)
                return false;
    }
    return true;
}

}  // namespace

// Frames are shrunk in slices on threads of the scaler's own: the bits are
// those of the plain single call, for the formats decoders hand out and for
// sizes that do not divide evenly.
TEST(FrameScaler, ShrinksToTheSameBitsAsOnePlainCall)
{
    struct Case {
        AVPixelFormat format;
        int width, height;
    };
    const Case cases[] = {{AV_PIX_FMT_YUV420P, 1920, 1080}, {AV_PIX_FMT_YUV422P, 1920, 1080},
                          {AV_PIX_FMT_YUV444P, 1280, 720},  {AV_PIX_FMT_YUV420P10LE, 1920, 1080},
                          {AV_PIX_FMT_NV12, 1920, 1080},    {AV_PIX_FMT_YUV420P, 1921, 1083},
                          {AV_PIX_FMT_GRAY8, 3840, 2160}};
    const QSize shown(735, 566);
    FrameScaler scaler;
    scaler.setKeptSize(shown);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << av_get_pix_fmt_name(c.format) << " " << c.width << "x" << c.height);
        FramePtr frame = noisyFrame(c.format, c.width, c.height);
        const FramePtr plain = shrunkPlainly(*frame, shown);
        const FramePtr kept = scaler.shrunk(std::move(frame));
        ASSERT_EQ(QSize(kept->width, kept->height), shown);
        EXPECT_TRUE(sameRows(*kept, *plain));
    }
}

// A frame kept holds none of the decoder's buffers, shrunk or not: held by
// the cache, they would keep the decoder's pool of frames with them. A frame
// already as small as the display is kept as a copy of the same bits; either
// keeps the frame's time and colours.
TEST(FrameScaler, KeepsFramesInMemoryOfTheirOwn)
{
    struct Case {
        int width, height;
        QSize kept;
        bool atItsOwnSize;
    };
    const Case cases[] = {
        {1920, 1080, QSize(735, 566), false}, {640, 360, QSize(735, 566), true}, {1920, 1080, QSize(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " kept at " << c.kept.width() << "x"
                                        << c.kept.height());
        FrameScaler scaler;
        scaler.setKeptSize(c.kept);
        FramePtr decoded = noisyFrame(AV_PIX_FMT_YUV420P, c.width, c.height);
        decoded->pts = 1234;
        decoded->colorspace = AVCOL_SPC_BT709;
        decoded->color_range = AVCOL_RANGE_JPEG;
        AVBufferRef* decodersBuffer = av_buffer_ref(decoded->buf[0]);
        const FramePtr kept = scaler.shrunk(std::move(decoded));
        EXPECT_EQ(av_buffer_get_ref_count(decodersBuffer), 1);
        av_buffer_unref(&decodersBuffer);
        EXPECT_EQ(kept->pts, 1234);
        EXPECT_EQ(kept->colorspace, AVCOL_SPC_BT709);
        EXPECT_EQ(kept->color_range, AVCOL_RANGE_JPEG);
        if (c.atItsOwnSize) {
            EXPECT_TRUE(sameRows(*kept, *noisyFrame(AV_PIX_FMT_YUV420P, c.width, c.height)));
        }
    }
}
