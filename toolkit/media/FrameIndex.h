#pragma once

#include "Av.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace toolkit::media {

class Demuxer;

// Where every frame of a recording lies, found by reading its packets once
// without decoding them. Frames are numbered 0, 1, 2, ... in presentation
// order; packets are numbered in decoding order. Frame N maps to the keyframe
// decoding has to start from and to the exact packet that carries it, so that
// stepping is by frame numbers, never by seconds.
//
// Presentation order comes from the packets' presentation times where every
// packet has one. Some containers (AVI) store decoding times only, and raw
// streams none; there the order follows from the pictures' headers: by their
// picture order counts where the codec has them (H.264, HEVC), else by their
// types: a B-frame is shown as soon as it is decoded, any other frame once
// the next non-B frame has been decoded.
class FrameIndex {
public:
    struct Packet {
        std::int64_t presentationTime = AV_NOPTS_VALUE;  // the stream's time base
        std::int64_t decodingTime = AV_NOPTS_VALUE;
        bool keyframe = false;
        bool bidirectional = false;  // a B-frame
        bool discarded = false;      // decoded for its references only, never shown
        // The picture order count from its header; 0 where the codec has none.
        int pictureOrder = 0;
    };

    // Reads the demuxer to its end (twice where the order needs the picture
    // types); the caller seeks it back before decoding. A stop cuts it short.
    static FrameIndex scan(Demuxer& demuxer, std::stop_token stop = {});
    // Reads only the start of the recording, through its second keyframe:
    // enough to number and decode the first frame, long before the whole
    // recording is read.
    static FrameIndex scanStart(Demuxer& demuxer);
    // An index of packets given in decoding order.
    static FrameIndex fromPackets(std::vector<Packet> packets);

    int frameCount() const { return static_cast<int>(framePackets_.size()); }
    const Packet& packet(int decodingOrder) const { return packets_[decodingOrder]; }
    // The packet that carries frame N.
    int packetOfFrame(int frame) const { return framePackets_[frame]; }
    // The frame a packet carries; none for a packet never shown or one not in
    // the index.
    std::optional<int> frameOfPacket(std::int64_t packet) const;
    bool isKeyframe(int frame) const { return packets_[framePackets_[frame]].keyframe; }

    // Which packet of the index one read from the demuxer is: recognised by
    // its presentation time where every packet has one (containers store it,
    // while a decoding time may be guessed differently after a seek), else by
    // its decoding time; none for a packet without that timestamp.
    std::optional<int> packetMatching(const AVPacket& packet) const;

    // The last keyframe at or before frame N in presentation order: decoding
    // from its packet on, in decoding order, reaches frame N with all its
    // references. Frames before the first keyframe start from frame 0, whose
    // decoding starts at the first packet.
    int keyframeFor(int frame) const;
    int decodingStartOf(int keyframe) const;

private:
    explicit FrameIndex(std::vector<Packet> packets);

    std::int64_t recognisedBy(const Packet& packet) const;
    std::vector<int> shownInTimestampOrder() const;
    std::vector<int> shownInPictureTypeOrder() const;
    std::vector<int> shownInPictureOrderCount() const;
    bool picturesHaveOrderCounts() const;

    std::vector<Packet> packets_;                            // decoding order
    bool byPresentationTime_ = true;                         // else by decoding time
    std::vector<int> framePackets_;                          // presentation order -> packet
    std::vector<int> packetFrames_;                          // packet -> frame, -1 where never shown
    std::vector<std::pair<std::int64_t, int>> packetTimes_;  // recognising timestamp -> packet, sorted
};

}  // namespace toolkit::media
