#pragma once

#include "Av.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace video::ffmpeg {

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
//
// An index of the two ends of a recording numbers only the frames of its
// start and of its end: the frames between wait for the whole index.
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
    // Reads only the ends of the recording, long before the whole of it is
    // read: its start, through its third keyframe, numbers the frames before
    // the second; where the container lists every packet (and so the number
    // of frames), the packets from the last keyframe on number the last
    // frames, counted back from the end. A recording that short is indexed
    // whole.
    static FrameIndex scanEnds(Demuxer& demuxer);
    // An index of packets given in decoding order.
    static FrameIndex fromPackets(std::vector<Packet> packets);

    // The recording's number of frames where it is known, else the number of
    // frames in the packets read.
    int frameCount() const { return frameCount_; }
    bool knowsFrameCount() const { return countKnown_; }
    // Whether every frame is numbered; else only those of the two ends.
    bool isWhole() const { return countKnown_ && numberedAtStart_ == frameCount(); }
    bool isNumbered(int frame) const
    {
        return frame >= 0 && frame < frameCount() && (frame < numberedAtStart_ || frame >= firstNumberedAtEnd_);
    }
    // The numbered frames of first..last that follow on from the first one
    // numbered: an empty range (first > last) where there is none.
    std::pair<int, int> numberedWithin(int first, int last) const;
    // A packet read, by its number in decoding order.
    const Packet& packet(int decodingOrder) const { return packets_[static_cast<std::size_t>(held(decodingOrder))]; }
    // The packet that carries frame N, -1 for a frame not numbered.
    int packetOfFrame(int frame) const;
    // Whether frame N comes from the same packet in both indexes.
    bool sameFrame(int frame, const FrameIndex& other) const;
    // The frame a packet carries; none for a packet never shown or one not in
    // the index.
    std::optional<int> frameOfPacket(std::int64_t packet) const;
    bool isKeyframe(int frame) const { return isNumbered(frame) && packet(packetOfFrame(frame)).keyframe; }

    // Which packet of the index one read from the demuxer is: recognised by
    // its presentation time where every packet has one (containers store it,
    // while a decoding time may be guessed differently after a seek), else by
    // its decoding time; none for a packet without that timestamp.
    std::optional<int> packetMatching(const AVPacket& packet) const;

    // The last keyframe at or before frame N in presentation order: decoding
    // from its packet on, in decoding order, reaches frame N with all its
    // references. Frames before the first keyframe start from frame 0, whose
    // decoding starts at the first packet. Looked for back to notBefore
    // only, which it gives where the keyframe lies further back: a recording
    // of one group has it a hundred thousand frames away.
    int keyframeFor(int frame, int notBefore = 0) const;
    int decodingStartOf(int keyframe) const;

private:
    FrameIndex() = default;
    explicit FrameIndex(std::vector<Packet> packets);

    static std::optional<FrameIndex> joined(const FrameIndex& start, const FrameIndex& end, int endsFirstPacket,
                                            int frames);
    // Where in packets_ the packet of that number is, -1 for one not read.
    int held(std::int64_t packet) const;
    int numberOfHeld(int held) const;
    void numberPackets();
    void numberTheStartOnly();
    std::int64_t recognisedBy(const Packet& packet) const;
    std::vector<int> shownInTimestampOrder() const;
    std::vector<int> shownInPictureTypeOrder() const;
    std::vector<int> shownInPictureOrderCount() const;
    bool picturesHaveOrderCounts() const;

    // The packets read, in decoding order: those of the start, then those
    // of the end, whose first one is packet endsFirstPacket_.
    std::vector<Packet> packets_;
    int startPackets_ = 0;
    int endsFirstPacket_ = 0;
    bool byPresentationTime_ = true;                         // else by decoding time
    int frameCount_ = 0;
    bool countKnown_ = true;
    int numberedAtStart_ = 0;                                // frames 0 .. numberedAtStart_ - 1
    int firstNumberedAtEnd_ = 0;                             // frames from here to the last
    std::vector<int> framePackets_;                          // numbered frames, in order -> packet
    std::vector<int> packetFrames_;                          // packet held -> frame, -1 where never shown
    std::vector<std::pair<std::int64_t, int>> packetTimes_;  // recognising timestamp -> packet, sorted
};

}  // namespace video::ffmpeg
