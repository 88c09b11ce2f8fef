#include "Av.h"

#include "toolkit/Error.h"

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <malloc.h>

#include <mutex>
#include <new>

namespace toolkit::media {

void ScalerFreer::operator()(SwsContext* scaler) const { sws_freeContext(scaler); }

FramePtr allocateFrame()
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

PacketPtr allocatePacket()
{
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

QString libraryText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

void throwLibraryError(int error) { throw Error(libraryText(error)); }

std::size_t bytesHeldBy(const AVFrame& frame)
{
    std::size_t bytes = sizeof(AVFrame);
    for (const AVBufferRef* buffer : frame.buf)
        if (buffer)
            bytes += buffer->size;
    return bytes;
}

namespace {

// Frames are mapped from the system from this size on, whatever malloc would
// reckon: a frame kept at the size shown takes some 600 KB, a decoded 1080p
// frame 3 MB.
constexpr int kMappedFromBytes = 256 << 10;
// Each of the decoders' threads would get an arena of its own, and each arena
// keeps some of the memory freed in it; four keep the threads apart enough.
constexpr int kMostArenas = 4;

// Frames are freed on other threads than those that made them, and in other
// orders. Left to malloc, the size it maps blocks from rises to that of the
// first mapped block freed; frames then come from the threads' arenas, and
// the memory of those freed stays there: after a walk through a 1080p
// recording, a few hundred megabytes beside the frame cache's bound. Mapped,
// a frame's memory goes back to the system when the frame is freed, at the
// cost of its pages being cleared when it is made.
void keepFreedFramesFromPilingUp()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    mallopt(M_ARENA_MAX, kMostArenas);
#endif
}

}  // namespace

void startMediaStage()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // The library's own messages would go to a terminal nobody reads;
        // what the student needs to know comes as the error of opening.
        av_log_set_level(AV_LOG_FATAL);
        keepFreedFramesFromPilingUp();
    });
}

}  // namespace toolkit::media
