#include "FrameIndex.h"

#include "Demuxer.h"

#include <algorithm>

namespace toolkit::media {

std::optional<FrameIndex::Packet> FrameIndex::entryOf(const AVPacket& packet)
{
    if (packet.flags & AV_PKT_FLAG_DISCARD)
        return std::nullopt;
    const std::int64_t shown = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (shown == AV_NOPTS_VALUE)
        return std::nullopt;
    const std::int64_t decoded = packet.dts != AV_NOPTS_VALUE ? packet.dts : shown;
    return Packet{shown, decoded, (packet.flags & AV_PKT_FLAG_KEY) != 0};
}

FrameIndex FrameIndex::scan(Demuxer& demuxer)
{
    std::vector<Packet> packets;
    PacketPtr packet = allocatePacket();
    while (demuxer.read(*packet))
        if (auto entry = entryOf(*packet))
            packets.push_back(*entry);
    return FrameIndex(std::move(packets));
}

FrameIndex FrameIndex::fromPackets(std::vector<Packet> packets) { return FrameIndex(std::move(packets)); }

FrameIndex::FrameIndex(std::vector<Packet> packets) : packets_(std::move(packets))
{
    framePackets_.resize(packets_.size());
    for (std::size_t i = 0; i < packets_.size(); ++i)
        framePackets_[i] = static_cast<int>(i);
    const auto shownEarlier = [this](int a, int b) {
        return packets_[a].presentationTime < packets_[b].presentationTime;
    };
    std::stable_sort(framePackets_.begin(), framePackets_.end(), shownEarlier);
    // Two packets for one moment show one frame: the first one counts.
    const auto sameMoment = [this](int a, int b) {
        return packets_[a].presentationTime == packets_[b].presentationTime;
    };
    framePackets_.erase(std::unique(framePackets_.begin(), framePackets_.end(), sameMoment), framePackets_.end());
}

std::optional<int> FrameIndex::frameAt(std::int64_t presentationTime) const
{
    const auto found = std::lower_bound(framePackets_.begin(), framePackets_.end(), presentationTime,
                                        [this](int packet, std::int64_t time) {
                                            return packets_[packet].presentationTime < time;
                                        });
    if (found == framePackets_.end() || packets_[*found].presentationTime != presentationTime)
        return std::nullopt;
    return static_cast<int>(found - framePackets_.begin());
}

int FrameIndex::keyframeFor(int frame) const
{
    for (int candidate = frame; candidate > 0; --candidate)
        if (isKeyframe(candidate))
            return candidate;
    return 0;
}

int FrameIndex::decodingStartOf(int keyframe) const
{
    return isKeyframe(keyframe) ? packetOfFrame(keyframe) : 0;
}

}  // namespace toolkit::media
