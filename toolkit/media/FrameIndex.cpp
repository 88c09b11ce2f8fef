#include "FrameIndex.h"

#include "Demuxer.h"

#include <algorithm>
#include <functional>

namespace toolkit::media {

namespace {

// The picture type of each packet, read from its headers by the codec's
// parser; where the library has no parser for the codec no picture counts as
// a B-frame.
class PictureTypes {
public:
    explicit PictureTypes(const AVCodecParameters& parameters)
        : parser_(av_parser_init(parameters.codec_id)), context_(avcodec_alloc_context3(nullptr))
    {
        if (!parser_ || !context_ || avcodec_parameters_to_context(context_.get(), &parameters) < 0) {
            parser_.reset();
            return;
        }
        // The demuxer hands out whole frames: nothing to split or gather.
        parser_->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    }

    bool isBidirectional(const AVPacket& packet)
    {
        if (!parser_)
            return false;
        std::uint8_t* parsed = nullptr;
        int parsedSize = 0;
        parser_->pict_type = AV_PICTURE_TYPE_NONE;
        av_parser_parse2(parser_.get(), context_.get(), &parsed, &parsedSize, packet.data, packet.size, packet.pts,
                         packet.dts, packet.pos);
        return parser_->pict_type == AV_PICTURE_TYPE_B;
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

struct PacketsRead {
    std::vector<FrameIndex::Packet> packets;
    bool toTheEnd = false;  // the stream ended before enough was read
};

PacketsRead readPackets(Demuxer& demuxer, PictureTypes* types, const EnoughRead& enough)
{
    PacketsRead read;
    PacketPtr packet = allocatePacket();
    while (demuxer.read(*packet)) {
        read.packets.push_back({packet->pts, packet->dts, (packet->flags & AV_PKT_FLAG_KEY) != 0,
                                types && types->isBidirectional(*packet),
                                (packet->flags & AV_PKT_FLAG_DISCARD) != 0});
        if (enough(read.packets))
            return read;
    }
    read.toTheEnd = true;
    return read;
}

// Reads the packets (twice where the order needs the picture types: parsing
// every packet costs, and only an order without presentation times needs it).
PacketsRead scanPackets(Demuxer& demuxer, const EnoughRead& enough)
{
    PacketsRead read = readPackets(demuxer, nullptr, enough);
    if (!everyPacketHasPresentationTime(read.packets) && demuxer.seekToStart()) {
        PictureTypes types(*demuxer.stream().codecpar);
        read = readPackets(demuxer, &types, enough);
    }
    return read;
}

bool sameAsListed(const std::vector<FrameIndex::Packet>& packets, const std::vector<Demuxer::Listed>& listed,
                  std::size_t from)
{
    return from + packets.size() <= listed.size() &&
           std::equal(packets.begin(), packets.end(), listed.begin() + static_cast<std::ptrdiff_t>(from),
                      [](const FrameIndex::Packet& packet, const Demuxer::Listed& entry) {
                          return packet.decodingTime == entry.decodingTime && packet.keyframe == entry.keyframe;
                      });
}

// The packets from the listed keyframe to the end of the stream, or none
// where the demuxer cannot go there.
std::vector<FrameIndex::Packet> readFrom(Demuxer& demuxer, const Demuxer::Listed& keyframe, bool withPictureTypes)
{
    if (!demuxer.seekAtOrBefore(keyframe.decodingTime))
        return {};
    std::optional<PictureTypes> types;
    if (withPictureTypes)
        types.emplace(*demuxer.stream().codecpar);
    PacketsRead read = readPackets(demuxer, types ? &*types : nullptr, [](const auto&) { return false; });
    // The container's own index may land a little early.
    const auto at = std::find_if(read.packets.begin(), read.packets.end(), [&](const FrameIndex::Packet& packet) {
        return packet.decodingTime == keyframe.decodingTime;
    });
    read.packets.erase(read.packets.begin(), at);
    return read.packets;
}

// The listed packets as the index keeps them before they are read: without
// presentation times or picture types.
std::vector<FrameIndex::Packet> unreadPackets(const std::vector<Demuxer::Listed>& listed)
{
    std::vector<FrameIndex::Packet> packets;
    packets.reserve(listed.size());
    for (const Demuxer::Listed& entry : listed)
        packets.push_back({.decodingTime = entry.decodingTime, .keyframe = entry.keyframe, .discarded = entry.discarded});
    return packets;
}

}  // namespace

FrameIndex FrameIndex::scan(Demuxer& demuxer, std::stop_token stop)
{
    return FrameIndex(scanPackets(demuxer, [&stop](const auto&) { return stop.stop_requested(); }).packets);
}

FrameIndex FrameIndex::scanEnds(Demuxer& demuxer)
{
    // Frames shown before the second keyframe may come from packets read
    // after it (leading pictures of an open group): read to the third.
    int keyframes = 0;
    PacketsRead read = scanPackets(demuxer, [&keyframes](const std::vector<Packet>& packets) {
        if (packets.size() == 1)  // the second reading, for the picture types
            keyframes = 0;
        keyframes += packets.back().keyframe ? 1 : 0;
        return keyframes > 2;
    });
    FrameIndex start(std::move(read.packets));
    if (read.toTheEnd)
        return start;
    start.numberTheStartOnly();

    // The end is numbered only where the container's table agrees with the
    // packets read at both ends.
    const std::vector<Demuxer::Listed> listed = demuxer.listedPackets();
    const auto lastKeyframe = std::find_if(listed.rbegin(), listed.rend(), [](const auto& e) { return e.keyframe; });
    if (lastKeyframe == listed.rend() || !sameAsListed(start.packets_, listed, 0))
        return start;
    const auto endsFirstPacket = static_cast<std::size_t>(listed.rend() - lastKeyframe - 1);
    if (endsFirstPacket + 1 < start.packets_.size())
        return start;
    std::vector<Packet> endPackets = readFrom(demuxer, *lastKeyframe, !start.byPresentationTime_);
    if (endPackets.size() != listed.size() - endsFirstPacket || !sameAsListed(endPackets, listed, endsFirstPacket))
        return start;
    const FrameIndex end(std::move(endPackets));
    std::optional<FrameIndex> both = joined(start, end, static_cast<int>(endsFirstPacket), unreadPackets(listed));
    return both ? std::move(*both) : std::move(start);
}

FrameIndex FrameIndex::fromPackets(std::vector<Packet> packets) { return FrameIndex(std::move(packets)); }

FrameIndex::FrameIndex(std::vector<Packet> packets) : packets_(std::move(packets))
{
    byPresentationTime_ = everyPacketHasPresentationTime(packets_);
    framePackets_ = byPresentationTime_ ? shownInTimestampOrder() : shownInPictureTypeOrder();
    numberedAtStart_ = firstNumberedAtEnd_ = frameCount();
    numberPackets();
}

FrameIndex::FrameIndex(std::vector<Packet> packets, bool byPresentationTime, std::vector<int> framePackets)
    : packets_(std::move(packets)), byPresentationTime_(byPresentationTime), framePackets_(std::move(framePackets))
{
    numberedAtStart_ = firstNumberedAtEnd_ = frameCount();
    numberPackets();
}

void FrameIndex::numberPackets()
{
    packetFrames_.assign(packets_.size(), -1);
    for (int frame = 0; frame < frameCount(); ++frame)
        if (framePackets_[frame] >= 0)
            packetFrames_[framePackets_[frame]] = frame;
    packetTimes_.clear();
    for (int i = 0; i < static_cast<int>(packets_.size()); ++i)
        if (const std::int64_t time = recognisedBy(packets_[i]); time != AV_NOPTS_VALUE)
            packetTimes_.emplace_back(time, i);
    std::stable_sort(packetTimes_.begin(), packetTimes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void FrameIndex::numberTheStartOnly()
{
    // A frame is numbered for certain once every packet shown before it has
    // been read: the packets after the third keyframe's, not read, show no
    // frame before the earliest frame of those from the second keyframe's on.
    const auto keyframe = [](const Packet& packet) { return packet.keyframe; };
    const auto first = std::find_if(packets_.begin(), packets_.end(), keyframe);
    const auto second = first == packets_.end() ? first : std::find_if(first + 1, packets_.end(), keyframe);
    int numbered = frameCount();
    for (auto at = second; at != packets_.end(); ++at)
        if (const int frame = packetFrames_[static_cast<std::size_t>(at - packets_.begin())]; frame >= 0)
            numbered = std::min(numbered, frame);
    framePackets_.resize(static_cast<std::size_t>(numbered));
    numberedAtStart_ = firstNumberedAtEnd_ = numbered;
    countKnown_ = false;
    numberPackets();
}

std::optional<FrameIndex> FrameIndex::joined(const FrameIndex& start, const FrameIndex& end, int endsFirstPacket,
                                             std::vector<Packet> listed)
{
    // The end's frames from its keyframe on are the last of the recording;
    // those before it lead into the group before and stay unnumbered.
    const std::optional<int> endsKeyframe = end.frameOfPacket(0);
    if (!endsKeyframe || end.byPresentationTime_ != start.byPresentationTime_)
        return std::nullopt;
    const auto frames = static_cast<int>(
        std::count_if(listed.begin(), listed.end(), [](const Packet& packet) { return !packet.discarded; }));
    const int firstAtEnd = frames - (end.frameCount() - *endsKeyframe);
    if (firstAtEnd < start.frameCount())
        return std::nullopt;
    std::copy(start.packets_.begin(), start.packets_.end(), listed.begin());
    std::copy(end.packets_.begin(), end.packets_.end(), listed.begin() + endsFirstPacket);
    std::vector<int> framePackets(static_cast<std::size_t>(frames), -1);
    std::copy(start.framePackets_.begin(), start.framePackets_.end(), framePackets.begin());
    for (int frame = *endsKeyframe; frame < end.frameCount(); ++frame)
        framePackets[firstAtEnd + frame - *endsKeyframe] = endsFirstPacket + end.packetOfFrame(frame);
    FrameIndex both(std::move(listed), start.byPresentationTime_, std::move(framePackets));
    both.numberedAtStart_ = start.frameCount();
    both.firstNumberedAtEnd_ = firstAtEnd;
    return both;
}

std::pair<int, int> FrameIndex::numberedWithin(int first, int last) const
{
    last = std::min(last, frameCount() - 1);
    if (first < numberedAtStart_)
        return {first, std::min(last, numberedAtStart_ - 1)};
    return {std::max(first, firstNumberedAtEnd_), last};
}

bool FrameIndex::sameFrame(int frame, const FrameIndex& other) const
{
    if (!isNumbered(frame) || !other.isNumbered(frame) || packetOfFrame(frame) != other.packetOfFrame(frame))
        return false;
    const Packet& mine = packet(packetOfFrame(frame));
    const Packet& theirs = other.packet(other.packetOfFrame(frame));
    return mine.presentationTime == theirs.presentationTime && mine.decodingTime == theirs.decodingTime;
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
