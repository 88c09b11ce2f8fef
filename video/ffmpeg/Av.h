#pragma once

// Owning handles for FFmpeg's objects and the library's error texts, shared by
// the layers of the player.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "toolkit/input/PictureLimits.h"

#include <QString>

#include <cstdint>
#include <memory>

struct SwsContext;

namespace video::ffmpeg {

struct InputCloser {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ParserCloser {
    void operator()(AVCodecParserContext* parser) const { av_parser_close(parser); }
};
struct ScalerFreer {
    void operator()(SwsContext* scaler) const;
};

// A captured frame becomes the workbench's picture, so a frame is held to the
// picture limits: the decoders refuse to allocate one of more pixels than a
// picture may decode into.
inline constexpr std::int64_t kLargestFramePixels =
    toolkit::input::kLargestDecodedBytes / static_cast<std::int64_t>(sizeof(std::uint32_t));

using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserCloser>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;

FramePtr allocateFrame();
PacketPtr allocatePacket();
// A frame of that format and size with its planes in one buffer of its own,
// rows and planes aligned for the library's widest vector code; null where
// the format has no planes in memory or the memory cannot be had. From
// kMappedFromBytes on, the buffer is mapped from the system for the frame
// alone (see keepFreedFramesFromPilingUp in Av.cpp): its pages go back when
// the frame is freed.
FramePtr allocateFrame(AVPixelFormat format, int width, int height);
inline constexpr std::size_t kMappedFromBytes = std::size_t{256} << 10;

// The text shown for one of the library's error codes, in Russian: FFmpeg's
// own codes and the system's from a table, any other as the library words
// it after a Russian prefix.
QString libraryText(int error);
// Throws toolkit::Error with the library's text for the error code.
[[noreturn]] void throwLibraryError(int error);

// The bytes a decoded frame keeps alive, for the frame cache's bound: its
// buffers, a mapped one by its whole pages.
std::size_t bytesHeldBy(const AVFrame& frame);

// Gives the memory freed in malloc's arenas back to the system, after a
// decoder has gone: its threads' state (tens of megabytes with sixteen frame
// threads at 1080p) would otherwise stay with the process.
void returnFreedMemory();

// What the stage sets up for the whole process, once, before its first use;
// every layer that opens a recording calls it.
void startMediaStage();

}  // namespace video::ffmpeg
