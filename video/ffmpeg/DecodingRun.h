#pragma once

#include "Decoder.h"
#include "Demuxer.h"
#include "FrameCache.h"
#include "FrameIndex.h"
#include "FrameScaler.h"

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace video::ffmpeg {

// Decoding frames by number into the frame cache, over a demuxer and a
// decoder of its own: the next frames by decoding on, any other frame by
// decoding on from its keyframe, reached by a seek. Frames are numbered by
// the index, whatever order the decoder hands them out in, and kept at the
// scaler's size.
//
// A run that has decoded the last frame, or come to the end of the stream,
// lets its decoder go (the decoder's own frames and threads, tens of
// megabytes at 1080p) and makes it anew where it next starts at a keyframe.
//
// A run is one thread's at a time, every member of it: the thread that makes
// it, until it hands the run over, then the worker's.
class DecodingRun {
public:
    // Whether to give up before the next packet.
    using Interrupted = std::function<bool()>;
    // Told the number of every frame that comes out of the decoder.
    using Decoded = std::function<void(int frame)>;

    // Throws toolkit::Error with the library's text when the stream's codec
    // cannot be decoded here. See Decoder for the threads.
    DecodingRun(std::unique_ptr<Demuxer> demuxer, FrameCache& cache, int decodingThreads, Decoded decoded = {});

    const Demuxer& demuxer() const { return *demuxer_; }

    // The index frames are numbered by. A new one starts the next run afresh,
    // unless it numbers what the run has read as the one before did (the
    // whole index taking over from the ends' one).
    void setIndex(std::shared_ptr<const FrameIndex> index);
    FrameScaler& scaler() { return scaler_; }

    // Decodes frames until frame N has come out (or the stream ends, or the
    // run is interrupted), going on from where the run stands if frame first
    // lies ahead within reach, else from frame first's keyframe; N >= first.
    // Frames from first on are kept, and those before it that the spans
    // wanted hold; a run that goes on keeps what it kept before. The others,
    // only on the way, are passed over where no picture refers to them (see
    // Decoder::decode), so that the end of a long group is reached sooner;
    // one asked for later is decoded again from its keyframe. A run broken
    // off and asked again for the same frames goes on where it stopped.
    void decodeFromTo(int first, int number, std::vector<FrameCache::Span> wanted, const Interrupted& interrupted);
    // Whether frame N comes by decoding on from where the run stands, without
    // a seek: it lies ahead, not past the next keyframe.
    bool reachesByDecodingOn(int number) const;
    // Whether the run stands somewhere a later frame can be decoded on from.
    bool isRunning() const { return running_; }
    // The error that left a frame undecoded, 0 if none.
    int lastError() const { return lastError_; }
    // The frames the stream turned out to hold where decoding met its end
    // short of the index's last frame (a file cut short lists frames whose
    // data is gone), else INT_MAX.
    int framesFound() const { return framesFound_; }

private:
    bool numbersAlike(const FrameIndex& other) const;
    void startDecodingAt(int keyframe);
    bool positionAtPacket(int packet);
    bool readUpTo(int packet, std::optional<int> packetBefore);
    bool readNext();
    void decodeUntil(int number, const Interrupted& interrupted);
    // Whether the pending packet's frame is to come out; notes one passed over.
    bool pendingFrameWanted();
    bool isKept(int frame) const;
    void keepDecoded(FramePtr decoded);
    void letDecoderGoAtTheEnd();

    std::unique_ptr<Demuxer> demuxer_;
    std::shared_ptr<const FrameIndex> index_;
    std::optional<Decoder> decoder_;  // none while the run stands nowhere
    FrameCache& cache_;
    FrameScaler scaler_;
    const int decodingThreads_;
    Decoded decoded_;
    int lastError_ = 0;

    // The current run of decoding: the packet read and not yet decoded, with
    // its number in decoding order where known; started at a keyframe, frames
    // before it are not trusted; the last frame that came out, and the last
    // one passed over (it may never come out); whether the reader and decoder
    // are still mid-stream.
    PacketPtr pending_ = allocatePacket();
    bool hasPending_ = false;
    std::optional<int> pendingNumber_;
    int runKeyframe_ = 0;
    int lastDecoded_ = -1;
    int lastPassedOver_ = -1;
    int keptFrom_ = 0;  // frames before it are kept only where wanted
    std::vector<FrameCache::Span> wanted_;
    bool running_ = false;
    int framesFound_ = INT_MAX;
};

}  // namespace video::ffmpeg
