#include "Av.h"

#include "toolkit/Error.h"

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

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

void startMediaStage()
{
    static std::once_flag started;
    // The library's own messages would go to a terminal nobody reads; what
    // the student needs to know comes as the error of opening.
    std::call_once(started, [] { av_log_set_level(AV_LOG_FATAL); });
}

}  // namespace toolkit::media
