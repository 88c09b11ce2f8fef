#include "Decoder.h"

#include <QThread>

#include <algorithm>

namespace video::ffmpeg {

namespace {

// Where passing over pictures nothing refers to is exact: an H.264 picture
// that no other one refers to says so in its header. HEVC's non-reference
// pictures may still be referred to from a higher temporal layer, and other
// codecs' ways of telling are not trusted here.
bool passesOverUnreferencedExactly(AVCodecID codec) { return codec == AV_CODEC_ID_H264; }

// Packets and the decoder's own frames come from malloc's arenas (see Av.cpp),
// which keep the pages of those freed: walking 1000 frames through a 1080p
// recording left some 20 MB of them resident. Every so many bytes of packets
// decoded they go back to the system, which takes 3 to 4 ms on the thread
// that decodes, about every five seconds of a camera's recording.
constexpr std::size_t kBytesBetweenMemoryReturns = std::size_t{16} << 20;

}  // namespace

Decoder::Decoder(const AVStream& stream, int mostThreads)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        throwLibraryError(AVERROR_DECODER_NOT_FOUND);
    context_.reset(avcodec_alloc_context3(codec));
    if (!context_)
        throwLibraryError(AVERROR(ENOMEM));
    const int copied = avcodec_parameters_to_context(context_.get(), stream.codecpar);
    if (copied < 0)
        throwLibraryError(copied);
    context_->pkt_timebase = stream.time_base;
    passesOverUnreferenced_ = passesOverUnreferencedExactly(codec->id);
    // The codec's own data may declare a larger frame than the container did.
    context_->max_pixels = kLargestFramePixels;
    context_->thread_count = std::clamp(QThread::idealThreadCount(), 1, std::max(mostThreads, 1));
    context_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    const int opened = avcodec_open2(context_.get(), codec, nullptr);
    if (opened < 0)
        throwLibraryError(opened);
}

void Decoder::decode(const AVPacket& packet, const FrameSink& sink, bool frameWanted)
{
    // The level holds for the packet sent with it, frame threads included:
    // each packet takes the context's level along to the thread decoding it,
    // and the packet is taken in full before send() returns.
    context_->skip_frame = !frameWanted && passesOverUnreferenced_ ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    send(&packet, sink);
    bytesSinceMemoryReturned_ += static_cast<std::size_t>(packet.size);
    if (bytesSinceMemoryReturned_ >= kBytesBetweenMemoryReturns) {
        returnFreedMemory();
        bytesSinceMemoryReturned_ = 0;
    }
}

void Decoder::drain(const FrameSink& sink) { send(nullptr, sink); }

void Decoder::restart()
{
    avcodec_flush_buffers(context_.get());
    lastError_ = 0;
}

void Decoder::send(const AVPacket* packet, const FrameSink& sink)
{
    for (;;) {
        const int sent = avcodec_send_packet(context_.get(), packet);
        const bool received = receiveAll(sink);
        // A full decoder takes the packet again once its frames are out.
        if (sent == AVERROR(EAGAIN) && received)
            continue;
        if (sent < 0 && sent != AVERROR_EOF)
            lastError_ = sent;
        return;
    }
}

bool Decoder::receiveAll(const FrameSink& sink)
{
    bool received = false;
    // Frame threads hand out the error of one frame and then the frames
    // after it; more errors in a row than frames in flight are a decoder
    // that has nothing else to give.
    const int mostErrorsInARow = context_->thread_count + 1;
    for (int errorsInARow = 0; errorsInARow < mostErrorsInARow;) {
        FramePtr frame = allocateFrame();
        const int result = avcodec_receive_frame(context_.get(), frame.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return received;
        if (result < 0) {
            // A damaged frame: the frames decoded after it still come out
            // (at the end of a file cut short, the last good ones).
            lastError_ = result;
            ++errorsInARow;
            continue;
        }
        errorsInARow = 0;
        received = true;
        sink(std::move(frame));
    }
    return received;
}

}  // namespace video::ffmpeg
