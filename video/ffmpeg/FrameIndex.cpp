#include "FrameIndex.h"

#include "Demuxer.h"

#include <algorithm>
#include <functional>

namespace video::ffmpeg {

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

struct PacketsRead {
    std::vector<FrameIndex::Packet> packets;
    bool toTheEnd = false;  // the stream ended before enough was read
};

PacketsRead readPackets(Demuxer& demuxer, PictureHeaders* headers, const EnoughRead& enough)
{
    PacketsRead read;
    PacketPtr packet = allocatePacket();
    while (demuxer.read(*packet)) {
        FrameIndex::Packet& entry = read.packets.emplace_back();
        entry.presentationTime = packet->pts;
        entry.decodingTime = packet->dts;
        entry.keyframe = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        entry.discarded = (packet->flags & AV_PKT_FLAG_DISCARD) != 0;
        if (headers)
            headers->read(*packet, entry);
        if (enough(read.packets))
            return read;
    }
    read.toTheEnd = true;
    return read;
}

// Reads the packets (twice where the order needs the pictures' headers:
// parsing every packet costs, and only an order without presentation times
// needs it).
PacketsRead scanPackets(Demuxer& demuxer, const EnoughRead& enough)
{
    PacketsRead read = readPackets(demuxer, nullptr, enough);
    if (!everyPacketHasPresentationTime(read.packets) && demuxer.seekToStart()) {
        PictureHeaders headers(*demuxer.stream().codecpar);
        read = readPackets(demuxer, &headers, enough);
    }
    return read;
}

bool sameAsListed(const std::vector<FrameIndex::Packet>& packets, const Demuxer& demuxer, int from)
{
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const Demuxer::Listed entry = demuxer.listedPacket(from + static_cast<int>(i));
        if (packets[i].decodingTime != entry.decodingTime || packets[i].keyframe != entry.keyframe)
            return false;
    }
    return true;
}

int lastListedKeyframe(const Demuxer& demuxer, int listed)
{
    int packet = listed - 1;
    while (packet >= 0 && !demuxer.listedPacket(packet).keyframe)
        --packet;
    return packet;
}

// The packets from the listed keyframe to the end of the stream, or none
// where the demuxer cannot go there.
std::vector<FrameIndex::Packet> readFrom(Demuxer& demuxer, const Demuxer::Listed& keyframe, bool withPictureHeaders)
{
    if (!demuxer.seekAtOrBefore(keyframe.decodingTime))
        return {};
    std::optional<PictureHeaders> headers;
    if (withPictureHeaders)
        headers.emplace(*demuxer.stream().codecpar);
    PacketsRead read = readPackets(demuxer, headers ? &*headers : nullptr, [](const auto&) { return false; });
    // The container's own index may land a little early.
    const auto at = std::find_if(read.packets.begin(), read.packets.end(), [&](const FrameIndex::Packet& packet) {
        return packet.decodingTime == keyframe.decodingTime;
    });
    read.packets.erase(read.packets.begin(), at);
    return read.packets;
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
    const Demuxer::Listing listing = demuxer.listing();
    const int lastKeyframe = lastListedKeyframe(demuxer, listing.packets);
    const auto startPackets = static_cast<int>(start.packets_.size());
    if (lastKeyframe + 1 < startPackets || listing.packets < startPackets || !sameAsListed(start.packets_, demuxer, 0))
        return start;
    std::vector<Packet> endPackets = readFrom(demuxer, demuxer.listedPacket(lastKeyframe), !start.byPresentationTime_);
    if (static_cast<int>(endPackets.size()) != listing.packets - lastKeyframe ||
        !sameAsListed(endPackets, demuxer, lastKeyframe))
        return start;
    const FrameIndex end(std::move(endPackets));
    std::optional<FrameIndex> both = joined(start, end, lastKeyframe, listing.frames);
    return both ? std::move(*both) : std::move(start);
}

FrameIndex FrameIndex::fromPackets(std::vector<Packet> packets) { return FrameIndex(std::move(packets)); }

FrameIndex::FrameIndex(std::vector<Packet> packets) : packets_(std::move(packets))
{
    startPackets_ = endsFirstPacket_ = static_cast<int>(packets_.size());
    byPresentationTime_ = everyPacketHasPresentationTime(packets_);
    framePackets_ = byPresentationTime_         ? shownInTimestampOrder()
                    : picturesHaveOrderCounts() ? shownInPictureOrderCount()
                                                : shownInPictureTypeOrder();
    frameCount_ = numberedAtStart_ = firstNumberedAtEnd_ = static_cast<int>(framePackets_.size());
    numberPackets();
}

int FrameIndex::held(std::int64_t packet) const
{
    if (packet >= 0 && packet < startPackets_)
        return static_cast<int>(packet);
    const std::int64_t atEnd = packet - endsFirstPacket_ + startPackets_;
    return packet >= endsFirstPacket_ && atEnd < static_cast<std::int64_t>(packets_.size()) ? static_cast<int>(atEnd)
                                                                                             : -1;
}

int FrameIndex::numberOfHeld(int held) const
{
    return held < startPackets_ ? held : held - startPackets_ + endsFirstPacket_;
}

int FrameIndex::packetOfFrame(int frame) const
{
    if (!isNumbered(frame))
        return -1;
    return framePackets_[static_cast<std::size_t>(frame < numberedAtStart_ ? frame
                                                                          : numberedAtStart_ + frame - firstNumberedAtEnd_)];
}

void FrameIndex::numberPackets()
{
    packetFrames_.assign(packets_.size(), -1);
    for (int i = 0; i < static_cast<int>(framePackets_.size()); ++i) {
        const int frame = i < numberedAtStart_ ? i : firstNumberedAtEnd_ + i - numberedAtStart_;
        packetFrames_[static_cast<std::size_t>(held(framePackets_[static_cast<std::size_t>(i)]))] = frame;
    }
    packetTimes_.clear();
    for (int i = 0; i < static_cast<int>(packets_.size()); ++i)
        if (const std::int64_t time = recognisedBy(packets_[i]); time != AV_NOPTS_VALUE)
            packetTimes_.emplace_back(time, numberOfHeld(i));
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
    frameCount_ = numberedAtStart_ = firstNumberedAtEnd_ = numbered;
    countKnown_ = false;
    numberPackets();
}

std::optional<FrameIndex> FrameIndex::joined(const FrameIndex& start, const FrameIndex& end, int endsFirstPacket,
                                             int frames)
{
    // The end's frames from its keyframe on are the last of the recording;
    // those before it lead into the group before and stay unnumbered.
    const std::optional<int> endsKeyframe = end.frameOfPacket(0);
    if (!endsKeyframe || end.byPresentationTime_ != start.byPresentationTime_)
        return std::nullopt;
    const int firstAtEnd = frames - (end.frameCount() - *endsKeyframe);
    if (firstAtEnd < start.frameCount())
        return std::nullopt;
    FrameIndex both;
    // The start's numbered frames all come from packets before the end's
    // first one, which may be the start's last.
    both.packets_.assign(start.packets_.begin(), start.packets_.begin() + std::min(start.startPackets_, endsFirstPacket));
    both.startPackets_ = static_cast<int>(both.packets_.size());
    both.packets_.insert(both.packets_.end(), end.packets_.begin(), end.packets_.end());
    both.endsFirstPacket_ = endsFirstPacket;
    both.byPresentationTime_ = start.byPresentationTime_;
    both.frameCount_ = frames;
    both.numberedAtStart_ = start.frameCount();
    both.firstNumberedAtEnd_ = firstAtEnd;
    both.framePackets_ = start.framePackets_;
    for (int frame = *endsKeyframe; frame < end.frameCount(); ++frame)
        both.framePackets_.push_back(endsFirstPacket + end.packetOfFrame(frame));
    both.numberPackets();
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
    const int at = held(packet);
    if (at < 0 || packetFrames_[static_cast<std::size_t>(at)] < 0)
        return std::nullopt;
    return packetFrames_[static_cast<std::size_t>(at)];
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

int FrameIndex::keyframeFor(int frame, int notBefore) const
{
    for (int candidate = frame; candidate > notBefore; --candidate)
        if (isKeyframe(candidate))
            return candidate;
    return notBefore;
}

int FrameIndex::decodingStartOf(int keyframe) const { return isKeyframe(keyframe) ? packetOfFrame(keyframe) : 0; }

}  // namespace video::ffmpeg
