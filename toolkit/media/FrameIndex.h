#pragma once

#include "Av.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace toolkit::media {

class Demuxer;

// Where every frame of a recording lies, found by reading its packets once
// without decoding them. Frames are numbered 0, 1, 2, ... in presentation
// order; packets are counted in decoding order. Frame N maps to the keyframe
// decoding has to start from and to the exact packet that carries it, so that
// stepping is by frame numbers, never by seconds.
class FrameIndex {
public:
    struct Packet {
        std::int64_t presentationTime;  // the stream's time base
        std::int64_t decodingTime;      // equal to presentationTime where the container gives none
        bool keyframe;
    };

    // How a packet read from the demuxer is recognised in the index; none for
    // a packet without timestamps or one the container marks to be dropped.
    static std::optional<Packet> entryOf(const AVPacket& packet);
    // Reads the demuxer to its end; the caller seeks it back before decoding.
    static FrameIndex scan(Demuxer& demuxer);
    // An index of packets given in decoding order.
    static FrameIndex fromPackets(std::vector<Packet> packets);

    int frameCount() const { return static_cast<int>(framePackets_.size()); }
    const Packet& packet(int decodingOrder) const { return packets_[decodingOrder]; }
    // The packet that carries frame N.
    int packetOfFrame(int frame) const { return framePackets_[frame]; }
    std::int64_t presentationTimeOf(int frame) const { return packets_[framePackets_[frame]].presentationTime; }
    bool isKeyframe(int frame) const { return packets_[framePackets_[frame]].keyframe; }

    // The frame shown at this presentation timestamp, if any.
    std::optional<int> frameAt(std::int64_t presentationTime) const;
    // The last keyframe at or before frame N in presentation order: decoding
    // from its packet on, in decoding order, reaches frame N with all its
    // references. Frames before the first keyframe start from frame 0, whose
    // decoding starts at the first packet.
    int keyframeFor(int frame) const;
    int decodingStartOf(int keyframe) const;

private:
    explicit FrameIndex(std::vector<Packet> packets);

    std::vector<Packet> packets_;   // decoding order
    std::vector<int> framePackets_;  // presentation order -> packet
};

}  // namespace toolkit::media
