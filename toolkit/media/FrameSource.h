#pragma once

#include "Decoder.h"
#include "Demuxer.h"
#include "FrameCache.h"
#include "FrameIndex.h"

#include <QSize>
#include <QString>

#include <optional>

namespace toolkit::media {

// Any frame of a recording by its number: the demuxer, the frame index, the
// decoder and the frame cache put together. A frame already decoded comes
// from the cache; the next frames come from decoding on; any other frame from
// decoding on from its keyframe, reached by a seek.
class FrameSource {
public:
    struct Shown {
        int number = -1;
        const AVFrame* frame = nullptr;  // owned by the cache; valid until the next call
    };

    // Opens and indexes the recording. Throws toolkit::Error with the
    // library's text when it cannot, "no video frames" for a video stream
    // without packets.
    explicit FrameSource(const QString& path, std::size_t cacheLimit = FrameCache::kDefaultLimit);

    int frameCount() const { return index_.frameCount(); }
    double framesPerSecond() const { return framesPerSecond_; }
    // The size a frame is shown at: its own, turned as the recording says.
    QSize frameSize() const;
    // Clockwise quarter turns that show a frame upright, from the stream's
    // display matrix (a phone held upright records sideways and says so).
    int quarterTurns() const { return quarterTurns_; }
    const FrameIndex& index() const { return index_; }
    const FrameCache& cache() const { return cache_; }

    // Frame N, decoded. Where frame N cannot be decoded (damaged data) the
    // nearest frame that could be is given instead; frame is nullptr only
    // when nothing at all could be decoded.
    Shown frame(int number);
    // The error that left a frame undecoded, 0 if none.
    int lastError() const { return decoder_.lastError(); }

private:
    bool reachableByDecodingOn(int number) const;
    void startDecodingAt(int keyframe);
    bool positionAtPacket(int packet);
    bool readUpTo(int packet, std::optional<int> packetBefore);
    bool readNext();
    void decodeUntil(int number);
    void keepDecoded(FramePtr decoded, int target);

    Demuxer demuxer_;
    FrameIndex index_;
    Decoder decoder_;
    FrameCache cache_;
    double framesPerSecond_ = 25;
    int quarterTurns_ = 0;

    // The current run of decoding: the packet read and not yet decoded, with
    // its number in decoding order where known; started at a keyframe, frames
    // before it are not trusted; the last frame that came out; whether the
    // reader and decoder are still mid-stream.
    PacketPtr pending_ = allocatePacket();
    bool hasPending_ = false;
    std::optional<int> pendingNumber_;
    int runKeyframe_ = 0;
    int lastDecoded_ = -1;
    bool running_ = false;
};

}  // namespace toolkit::media
