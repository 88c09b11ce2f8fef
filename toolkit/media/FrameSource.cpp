#include "FrameSource.h"

#include "toolkit/Error.h"

#include <algorithm>

namespace toolkit::media {

namespace {

constexpr double kUsualFrameRate = 25;

double framesPerSecondOf(const AVStream& stream)
{
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return av_q2d(rate);
    return kUsualFrameRate;
}

}  // namespace

FrameSource::FrameSource(const QString& path, std::size_t cacheLimit)
    : demuxer_(path), index_(FrameIndex::scan(demuxer_)), decoder_(demuxer_.stream()), cache_(cacheLimit)
{
    if (index_.frameCount() == 0)
        throw Error(QStringLiteral("no video frames"));
    framesPerSecond_ = framesPerSecondOf(demuxer_.stream());
}

QSize FrameSource::frameSize() const
{
    return QSize(demuxer_.stream().codecpar->width, demuxer_.stream().codecpar->height);
}

FrameSource::Shown FrameSource::frame(int number)
{
    number = std::clamp(number, 0, frameCount() - 1);
    if (!cache_.find(number)) {
        if (!reachableByDecodingOn(number))
            startDecodingAt(index_.keyframeFor(number));
        decodeUntil(number);
    }
    Shown shown;
    shown.frame = cache_.find(number);
    if (shown.frame)
        shown.number = number;
    else
        shown.frame = cache_.nearest(number, &shown.number);
    return shown;
}

bool FrameSource::reachableByDecodingOn(int number) const
{
    // Decoding on through a later keyframe would only cost more than a seek.
    return running_ && number > lastDecoded_ && index_.keyframeFor(number) <= lastDecoded_ + 1;
}

void FrameSource::startDecodingAt(int keyframe)
{
    decoder_.restart();
    hasPending_ = false;
    running_ = positionAtPacket(index_.decodingStartOf(keyframe));
    runKeyframe_ = keyframe;
    lastDecoded_ = keyframe - 1;
}

bool FrameSource::positionAtPacket(int packet)
{
    // A container's own index may land a little early (skipped unread) or,
    // rarely, too late; then reading from the start finds the packet anyway.
    if (demuxer_.seekAtOrBefore(index_.packet(packet).decodingTime) && readUpTo(packet))
        return true;
    return demuxer_.seekToStart() && readUpTo(packet);
}

bool FrameSource::readUpTo(int packet)
{
    // Packets are recognised by their presentation time: containers store
    // it, while a decoding time may be guessed differently after a seek.
    while (demuxer_.read(*pending_)) {
        const auto entry = FrameIndex::entryOf(*pending_);
        const auto frame = entry ? index_.frameAt(entry->presentationTime) : std::nullopt;
        if (!frame)
            continue;
        const int landed = index_.packetOfFrame(*frame);
        if (landed > packet)
            return false;
        if (landed == packet) {
            hasPending_ = true;
            return true;
        }
    }
    return false;
}

void FrameSource::decodeUntil(int number)
{
    const auto keep = [this, number](FramePtr decoded) { keepDecoded(std::move(decoded), number); };
    while (running_ && lastDecoded_ < number) {
        if (!hasPending_ && !demuxer_.read(*pending_)) {
            decoder_.drain(keep);
            running_ = false;
            return;
        }
        hasPending_ = false;
        decoder_.decode(*pending_, keep);
    }
}

void FrameSource::keepDecoded(FramePtr decoded, int target)
{
    // Frames shown before the run's keyframe (leading pictures of an open
    // group) refer to frames never decoded in this run.
    const auto number = index_.frameAt(decoded->best_effort_timestamp);
    if (!number || *number < runKeyframe_)
        return;
    lastDecoded_ = std::max(lastDecoded_, *number);
    cache_.insert(*number, std::move(decoded), target);
}

}  // namespace toolkit::media
