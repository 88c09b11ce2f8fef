#include "DecodingRun.h"

#include <algorithm>

namespace video::ffmpeg {

DecodingRun::DecodingRun(std::unique_ptr<Demuxer> demuxer, FrameCache& cache, int decodingThreads, Decoded decoded)
    : demuxer_(std::move(demuxer)), cache_(cache), decodingThreads_(decodingThreads), decoded_(std::move(decoded))
{
    decoder_.emplace(demuxer_->stream(), decodingThreads_);
}

void DecodingRun::setIndex(std::shared_ptr<const FrameIndex> index)
{
    if (index == index_)
        return;
    running_ = running_ && numbersAlike(*index);
    index_ = std::move(index);
}

bool DecodingRun::numbersAlike(const FrameIndex& other) const
{
    // Every packet read since the run's keyframe, those still in the decoder
    // included, carries the same frame in both.
    if (!pendingNumber_)
        return false;
    for (int packet = index_->decodingStartOf(runKeyframe_); packet <= *pendingNumber_; ++packet) {
        const std::optional<int> frame = index_->frameOfPacket(packet);
        if (frame != other.frameOfPacket(packet) || (frame && !other.sameFrame(*frame, *index_)))
            return false;
    }
    return true;
}

void DecodingRun::decodeFromTo(int first, int number, std::vector<FrameCache::Span> wanted,
                               const Interrupted& interrupted)
{
    // Decoding on keeps every frame from where it was kept before, as the
    // way ahead wants them; a run started at a keyframe for a span far into
    // its group keeps only what is wanted, also when it goes on after a
    // break.
    if (reachesByDecodingOn(first)) {
        keptFrom_ = std::min(keptFrom_, first);
    } else {
        startDecodingAt(index_->keyframeFor(first));
        keptFrom_ = first;
    }
    wanted_ = std::move(wanted);
    decodeUntil(number, interrupted);
    lastError_ = decoder_->lastError();
    letDecoderGoAtTheEnd();
}

void DecodingRun::letDecoderGoAtTheEnd()
{
    // Where the frames are not all counted yet, the last one known is not
    // the recording's last.
    const bool atTheLastFrame = index_->knowsFrameCount() && lastDecoded_ >= index_->frameCount() - 1;
    if (running_ && !atTheLastFrame)
        return;
    running_ = false;
    if (decoder_) {
        decoder_.reset();
        returnFreedMemory();
    }
}

bool DecodingRun::reachesByDecodingOn(int number) const
{
    // Decoding on through a later keyframe would only cost more than a seek;
    // a frame passed over on the way will not come out of decoding on.
    return running_ && number > std::max(lastDecoded_, lastPassedOver_) &&
           index_->keyframeFor(number) <= lastDecoded_ + 1;
}

void DecodingRun::startDecodingAt(int keyframe)
{
    if (decoder_)
        decoder_->restart();
    else
        decoder_.emplace(demuxer_->stream(), decodingThreads_);
    hasPending_ = false;
    running_ = positionAtPacket(index_->decodingStartOf(keyframe));
    runKeyframe_ = keyframe;
    lastDecoded_ = keyframe - 1;
    lastPassedOver_ = -1;
}

bool DecodingRun::positionAtPacket(int packet)
{
    // A container's own index may land a little early (skipped unread) or,
    // rarely, too late; then reading from the start finds the packet anyway.
    // Aimed at the keyframe's presentation time where it has one: MP4 and
    // Matroska seek by presentation times, and its earlier decoding time
    // lands them at the keyframe before, a whole group early; elsewhere no
    // other keyframe is decoded between the two times.
    const FrameIndex::Packet& entry = index_->packet(packet);
    const std::int64_t time =
        entry.presentationTime != AV_NOPTS_VALUE ? entry.presentationTime : entry.decodingTime;
    if (demuxer_->seekAtOrBefore(time) && readUpTo(packet, std::nullopt))
        return true;
    return demuxer_->seekToStart() && readUpTo(packet, -1);
}

bool DecodingRun::readUpTo(int packet, std::optional<int> packetBefore)
{
    pendingNumber_ = packetBefore;
    while (readNext()) {
        if (!pendingNumber_)
            continue;
        if (*pendingNumber_ > packet)
            return false;
        if (*pendingNumber_ == packet) {
            hasPending_ = true;
            return true;
        }
    }
    return false;
}

bool DecodingRun::readNext()
{
    if (!demuxer_->read(*pending_))
        return false;
    // A packet without the timestamp the index knows packets by, or with
    // one it has not read (between the two ends of a recording), is the one
    // after the packet before it.
    if (const std::optional<int> matching = index_->packetMatching(*pending_))
        pendingNumber_ = matching;
    else if (pendingNumber_)
        ++*pendingNumber_;
    return true;
}

void DecodingRun::decodeUntil(int number, const Interrupted& interrupted)
{
    const auto keep = [this](FramePtr decoded) { keepDecoded(std::move(decoded)); };
    while (running_ && lastDecoded_ < number && !interrupted()) {
        if (!hasPending_ && !readNext()) {
            decoder_->drain(keep);
            running_ = false;
            // Decoding went on from a keyframe to the end of the stream: no
            // frame after the last that came out (or was passed over) is
            // there to show.
            framesFound_ = std::min(framesFound_, std::max(lastDecoded_, lastPassedOver_) + 1);
            return;
        }
        hasPending_ = false;
        // A decoded frame carries the presentation time of the packet it was
        // decoded from, whatever order frames come out in: the packet's own
        // number, put there, tells which frame it is.
        pending_->pts = pendingNumber_.value_or(AV_NOPTS_VALUE);
        decoder_->decode(*pending_, keep, pendingFrameWanted());
    }
}

bool DecodingRun::pendingFrameWanted()
{
    // Only a packet whose frame the index knows, and does not keep, may be
    // passed over (the decoder still decodes it where another picture refers
    // to it): the frames that come out are numbered by their packets.
    const std::optional<int> frame = pendingNumber_ ? index_->frameOfPacket(*pendingNumber_) : std::nullopt;
    if (!frame || isKept(*frame))
        return true;
    lastPassedOver_ = std::max(lastPassedOver_, *frame);
    return false;
}

bool DecodingRun::isKept(int frame) const
{
    const auto wanted = [frame](const FrameCache::Span& span) { return span.contains(frame); };
    return frame >= keptFrom_ || std::any_of(wanted_.begin(), wanted_.end(), wanted);
}

void DecodingRun::keepDecoded(FramePtr decoded)
{
    // Frames come out in presentation order: one from a packet of unknown
    // number is the frame after the one before it.
    const std::optional<int> number =
        decoded->pts == AV_NOPTS_VALUE ? std::optional(lastDecoded_ + 1) : index_->frameOfPacket(decoded->pts);
    // Frames shown before the run's keyframe (leading pictures of an open
    // group) refer to frames never decoded in this run.
    if (!number || *number < runKeyframe_ || *number >= index_->frameCount())
        return;
    lastDecoded_ = std::max(lastDecoded_, *number);
    if (decoded_)
        decoded_(*number);
    // Frames decoded only on the way to those wanted go back to the
    // decoder's own buffers: kept, each would take fresh memory, and
    // touching that costs more than decoding the frame.
    if (isKept(*number))
        cache_.insert(*number, scaler_.shrunk(std::move(decoded)));
}

}  // namespace video::ffmpeg
