#include "FrameSource.h"

#include "toolkit/Error.h"

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
#include <cmath>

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

int quarterTurnsOf(const AVStream& stream)
{
    std::size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(std::int32_t))
        return 0;
    // The matrix turns counterclockwise; an angle between quarter turns goes
    // to the nearest one.
    const double counterclockwise = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(data));
    if (!std::isfinite(counterclockwise))
        return 0;
    const long turns = std::lround(-counterclockwise / 90) % 4;
    return static_cast<int>(turns < 0 ? turns + 4 : turns);
}

}  // namespace

FrameSource::FrameSource(const QString& path, std::size_t cacheLimit)
    : demuxer_(path), index_(FrameIndex::scan(demuxer_)), decoder_(demuxer_.stream()), cache_(cacheLimit)
{
    if (index_.frameCount() == 0)
        throw Error(QStringLiteral("no video frames"));
    framesPerSecond_ = framesPerSecondOf(demuxer_.stream());
    quarterTurns_ = quarterTurnsOf(demuxer_.stream());
}

QSize FrameSource::frameSize() const
{
    const QSize own(demuxer_.stream().codecpar->width, demuxer_.stream().codecpar->height);
    return quarterTurns_ % 2 ? own.transposed() : own;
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
    const FrameIndex::Packet& entry = index_.packet(packet);
    const std::int64_t time = entry.decodingTime != AV_NOPTS_VALUE ? entry.decodingTime : entry.presentationTime;
    if (demuxer_.seekAtOrBefore(time) && readUpTo(packet, std::nullopt))
        return true;
    return demuxer_.seekToStart() && readUpTo(packet, -1);
}

bool FrameSource::readUpTo(int packet, std::optional<int> packetBefore)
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

bool FrameSource::readNext()
{
    if (!demuxer_.read(*pending_))
        return false;
    // A packet without the timestamp the index knows packets by is the one
    // after the packet before it.
    if (const std::optional<int> matching = index_.packetMatching(*pending_))
        pendingNumber_ = matching;
    else if (pendingNumber_)
        ++*pendingNumber_;
    return true;
}

void FrameSource::decodeUntil(int number)
{
    const auto keep = [this, number](FramePtr decoded) { keepDecoded(std::move(decoded), number); };
    while (running_ && lastDecoded_ < number) {
        if (!hasPending_ && !readNext()) {
            decoder_.drain(keep);
            running_ = false;
            return;
        }
        hasPending_ = false;
        // A decoded frame carries the presentation time of the packet it was
        // decoded from, whatever order frames come out in: the packet's own
        // number, put there, tells which frame it is.
        pending_->pts = pendingNumber_.value_or(AV_NOPTS_VALUE);
        decoder_.decode(*pending_, keep);
    }
}

void FrameSource::keepDecoded(FramePtr decoded, int target)
{
    // Frames come out in presentation order: one from a packet of unknown
    // number is the frame after the one before it.
    const std::optional<int> number =
        decoded->pts == AV_NOPTS_VALUE ? std::optional(lastDecoded_ + 1) : index_.frameOfPacket(decoded->pts);
    // Frames shown before the run's keyframe (leading pictures of an open
    // group) refer to frames never decoded in this run.
    if (!number || *number < runKeyframe_ || *number >= frameCount())
        return;
    lastDecoded_ = std::max(lastDecoded_, *number);
    cache_.insert(*number, std::move(decoded), target);
}

}  // namespace toolkit::media
