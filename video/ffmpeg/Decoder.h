#pragma once

#include "Av.h"

#include <cstddef>
#include <functional>

namespace video::ffmpeg {

// The codec layer: turns packets of one stream into decoded frames, in
// presentation order. A damaged packet is passed over; its error is kept for
// the caller that ends up with no frame at all.
class Decoder {
public:
    using FrameSink = std::function<void(FramePtr frame)>;

    // Throws toolkit::Error with the library's text when the stream's codec
    // cannot be decoded here. Frame threads decode several frames at once,
    // as many as the machine has cores up to the most given, each with
    // frames of its own in hand (3 MB apiece at 1080p).
    Decoder(const AVStream& stream, int mostThreads);

    // Decodes one packet; every frame that comes out of it goes to the sink.
    // A packet whose frame is not wanted is passed over where the codec says
    // for certain that no other picture refers to it; its frame then never
    // comes out.
    void decode(const AVPacket& packet, const FrameSink& sink, bool frameWanted);
    // Hands out the frames still held back for reordering, at the end of the
    // stream. The decoder then needs restart() before further packets.
    void drain(const FrameSink& sink);
    // Forgets everything decoded so far, before decoding from another keyframe.
    void restart();

    // The last error met, 0 if none.
    int lastError() const { return lastError_; }

private:
    void send(const AVPacket* packet, const FrameSink& sink);
    bool receiveAll(const FrameSink& sink);

    CodecContextPtr context_;
    bool passesOverUnreferenced_ = false;
    std::size_t bytesSinceMemoryReturned_ = 0;
    int lastError_ = 0;
};

}  // namespace video::ffmpeg
