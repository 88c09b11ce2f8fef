#include "Av.h"

#include "toolkit/Error.h"

extern "C" {
#include <libswscale/swscale.h>
}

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

}  // namespace toolkit::media
