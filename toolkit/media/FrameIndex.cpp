#include "FrameIndex.h"

#include "Demuxer.h"

#include <algorithm>
#include <functional>

namespace toolkit::media {

namespace {

// What the headers of each packet's picture say about its order, read by the
// codec's parser; where the library has no parser for the codec no picture
// counts as a B-frame and none has an order count.
class PictureHeaders {
public:
    explicit PictureHeaders(const AVCodecParameters& parameters)
        : parser_(av_parser_init(parameters.codec_id)), context_(avcodec_alloc_context3(nullptr))
    {
        if (!parser_ || !context_ || avcodec_parameters_to_context(context_.get(), &parameters) < 0) {
            parser_.reset();
            return;
        }
        // The demuxer hands out whole frames: nothing to split or gather.
        parser_->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    }

    // Fills in the packet's picture type and order count.
    void read(const AVPacket& packet, FrameIndex::Packet& entry)
    {
        if (!parser_)
            return;
        std::uint8_t* parsed = nullptr;
        int parsedSize = 0;
        parser_->pict_type = AV_PICTURE_TYPE_NONE;
        parser_->output_picture_number = 0;
        av_parser_parse2(parser_.get(), context_.get(), &parsed, &parsedSize, packet.data, packet.size, packet.pts,
                         packet.dts, packet.pos);
        entry.bidirectional = parser_->pict_type == AV_PICTURE_TYPE_B;
        entry.pictureOrder = parser_->output_picture_number;
    }

private:
    ParserPtr parser_;
    CodecContextPtr context_;
};

bool everyPacketHasPresentationTime(const std::vector<FrameIndex::Packet>& packets)
{
    return std::all_of(packets.begin(), packets.end(),
                       [](const FrameIndex::Packet& packet) { return packet.presentationTime != AV_NOPTS_VALUE; });
}

// Whether to stop reading, asked after every packet read.
using EnoughRead = std::function<bool(const std::vector<FrameIndex::Packet>& packets)>;

std::vector<FrameIndex::Packet> readPackets(Demuxer& demuxer, PictureHeaders* headers, const EnoughRead& enough)
{
    std::vector<FrameIndex::Packet> packets;
    PacketPtr packet = allocatePacket();
    while (demuxer.read(*packet)) {
        FrameIndex::Packet& entry = packets.emplace_back();
        entry.presentationTime = packet->pts;
        entry.decodingTime = packet->dts;
        entry.keyframe = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        entry.discarded = (packet->flags & AV_PKT_FLAG_DISCARD) != 0;
        if (headers)
            headers->read(*packet, entry);
        if (enough(packets))
            break;
    }
    return packets;
}

// Reads the packets (twice where the order needs the pictures' headers:
// parsing every packet costs, and only an order without presentation times
// needs it).
std::vector<FrameIndex::Packet> scanPackets(Demuxer& demuxer, const EnoughRead& enough)
{
    std::vector<FrameIndex::Packet> packets = readPackets(demuxer, nullptr, enough);
    if (!everyPacketHasPresentationTime(packets) && demuxer.seekToStart()) {
        PictureHeaders headers(*demuxer.stream().codecpar);
        packets = readPackets(demuxer, &headers, enough);
    }
    return packets;
}

}  // namespace

FrameIndex FrameIndex::scan(Demuxer& demuxer, std::stop_token stop)
{
    return FrameIndex(scanPackets(demuxer, [&stop](const auto&) { return stop.stop_requested(); }));
}

FrameIndex FrameIndex::scanStart(Demuxer& demuxer)
{
    // Frames shown before the second keyframe may come from packets read
    // after it (leading pictures of an open group): read to the third.
    int keyframes = 0;
    return FrameIndex(scanPackets(demuxer, [&keyframes](const std::vector<Packet>& packets) {
        if (packets.size() == 1)  // the second reading, for the picture types
            keyframes = 0;
        keyframes += packets.back().keyframe ? 1 : 0;
        return keyframes > 2;
    }));
}

FrameIndex FrameIndex::fromPackets(std::vector<Packet> packets) { return FrameIndex(std::move(packets)); }

FrameIndex::FrameIndex(std::vector<Packet> packets)
    : packets_(std::move(packets)), byPresentationTime_(everyPacketHasPresentationTime(packets_))
{
    framePackets_ = byPresentationTime_         ? shownInTimestampOrder()
                    : picturesHaveOrderCounts() ? shownInPictureOrderCount()
                                                : shownInPictureTypeOrder();
    packetFrames_.assign(packets_.size(), -1);
    for (int frame = 0; frame < frameCount(); ++frame)
        packetFrames_[framePackets_[frame]] = frame;
    for (int i = 0; i < static_cast<int>(packets_.size()); ++i)
        if (const std::int64_t time = recognisedBy(packets_[i]); time != AV_NOPTS_VALUE)
            packetTimes_.emplace_back(time, i);
    std::stable_sort(packetTimes_.begin(), packetTimes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::int64_t FrameIndex::recognisedBy(const Packet& packet) const
{
    return byPresentationTime_ ? packet.presentationTime : packet.decodingTime;
}

std::vector<int> FrameIndex::shownInTimestampOrder() const
{
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(packets_.size()); ++i)
        if (!packets_[i].discarded)
            order.push_back(i);
    const auto shownEarlier = [this](int a, int b) {
        return packets_[a].presentationTime < packets_[b].presentationTime;
    };
    std::stable_sort(order.begin(), order.end(), shownEarlier);
    // Two packets for one moment show one frame: the first one counts.
    const auto sameMoment = [this](int a, int b) {
        return packets_[a].presentationTime == packets_[b].presentationTime;
    };
    order.erase(std::unique(order.begin(), order.end(), sameMoment), order.end());
    return order;
}

std::vector<int> FrameIndex::shownInPictureTypeOrder() const
{
    // The decoder holds each reference frame back until the next one has been
    // decoded, and shows the B-frames between them first.
    std::vector<int> order;
    std::optional<int> heldBack;
    for (int i = 0; i < static_cast<int>(packets_.size()); ++i) {
        if (packets_[i].discarded)
            continue;
        if (packets_[i].bidirectional) {
            order.push_back(i);
            continue;
        }
        if (heldBack)
            order.push_back(*heldBack);
        heldBack = i;
    }
    if (heldBack)
        order.push_back(*heldBack);
    return order;
}

bool FrameIndex::picturesHaveOrderCounts() const
{
    return std::any_of(packets_.begin(), packets_.end(), [](const Packet& packet) { return packet.pictureOrder != 0; });
}

std::vector<int> FrameIndex::shownInPictureOrderCount() const
{
    // The count goes on from picture to picture and starts again at a
    // keyframe that refreshes the decoder; between two such keyframes the
    // pictures are shown in the order of their counts. A keyframe that does
    // not start the count again (an open group's) has a count above every
    // picture decoded before it.
    std::vector<int> order;
    std::vector<int> counted;
    int highest = 0;  // of the pictures counted
    const auto showCounted = [&] {
        std::stable_sort(counted.begin(), counted.end(),
                         [this](int a, int b) { return packets_[a].pictureOrder < packets_[b].pictureOrder; });
        order.insert(order.end(), counted.begin(), counted.end());
        counted.clear();
    };
    for (int i = 0; i < static_cast<int>(packets_.size()); ++i) {
        if (packets_[i].discarded)
            continue;
        const int count = packets_[i].pictureOrder;
        if (packets_[i].keyframe && !counted.empty() && count <= highest)
            showCounted();
        highest = counted.empty() ? count : std::max(highest, count);
        counted.push_back(i);
    }
    showCounted();
    return order;
}

std::optional<int> FrameIndex::frameOfPacket(std::int64_t packet) const
{
    if (packet < 0 || packet >= static_cast<std::int64_t>(packetFrames_.size()) || packetFrames_[packet] < 0)
        return std::nullopt;
    return packetFrames_[packet];
}

std::optional<int> FrameIndex::packetMatching(const AVPacket& packet) const
{
    const std::int64_t time = recognisedBy({packet.pts, packet.dts});
    if (time == AV_NOPTS_VALUE)
        return std::nullopt;
    const auto found = std::lower_bound(packetTimes_.begin(), packetTimes_.end(), time,
                                        [](const auto& entry, std::int64_t wanted) { return entry.first < wanted; });
    if (found == packetTimes_.end() || found->first != time)
        return std::nullopt;
    return found->second;
}

int FrameIndex::keyframeFor(int frame) const
{
    for (int candidate = frame; candidate > 0; --candidate)
        if (isKeyframe(candidate))
            return candidate;
    return 0;
}

int FrameIndex::decodingStartOf(int keyframe) const { return isKeyframe(keyframe) ? packetOfFrame(keyframe) : 0; }

}  // namespace toolkit::media
