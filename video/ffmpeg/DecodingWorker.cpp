#include "DecodingWorker.h"

#include "DecodingRun.h"

#include "toolkit/Error.h"

#include <algorithm>
#include <new>

namespace video::ffmpeg {

namespace {

// One run for the way the student goes, one for the frames far from it.
constexpr std::size_t kRuns = 2;
// The first run, the walk's, decodes with a few frame threads: beyond four,
// they cost more memory than they bring speed to stepping, and the delay
// before the first frame of a step comes out grows with their number. The
// second goes mostly to the last group right after opening, where every
// thread shortens the wait for next (a camera's 1080p group: 540 ms with
// eight, 320 with sixteen on sixteen cores), and lets its decoder go at the
// end; as a desktop player does, it takes a thread for every core, up to the
// sixteen H.264's frame threads go to.
constexpr int kWalkingThreads = 4;
constexpr int kFarThreads = 16;

// The span without the frames of the other where they meet at either of its
// ends; a span lying within the other is left empty.
FrameCache::Span outside(FrameCache::Span span, FrameCache::Span other)
{
    if (span.last < other.first || span.first > other.last)
        return span;
    if (span.first < other.first)
        return {span.first, other.first - 1};
    return {other.last + 1, span.last};
}

}  // namespace

DecodingWorker::DecodingWorker(std::unique_ptr<Demuxer> demuxer, FrameCache& cache, std::shared_ptr<Mailbox> news)
    : cache_(cache), news_(std::move(news))
{
    runs_.push_back(std::make_unique<DecodingRun>(std::move(demuxer), cache, kWalkingThreads,
                                                  [this](int frame) { countDecoded(frame); }));
    thread_ = std::jthread([this](std::stop_token stop) { work(stop); });
}

void DecodingWorker::openSecondRun()
{
    // Made on a thread of its own once the first frame is out, never beside
    // it: reading the file's header again and starting a decoder take longer
    // than a press, and next right after opening wants the run at once.
    if (!secondRun_.valid())
        secondRun_ = std::async(std::launch::async, [this, &first = runs_.front()->demuxer()] {
            return openSecondRunAndDecodeTheEnd(first);
        });
}

// Both threads end before any member goes: the second run's uses the lock.
DecodingWorker::~DecodingWorker()
{
    {
        const std::lock_guard lock(mutex_);
        endDecoding_ = EndDecoding::stopped;
    }
    changed_.notify_all();
    thread_.request_stop();
    thread_.join();
    if (secondRun_.valid())
        secondRun_.wait();
}

std::unique_ptr<DecodingRun> DecodingWorker::openSecondRunAndDecodeTheEnd(const Demuxer& first)
{
    // However the thread ends, the end is no longer on its way: what it left
    // undecoded (the file gone before it was opened again, or broken off) is
    // handed to the worker, and whoever waits for a frame of it hears so.
    struct EndNoLongerComing {
        DecodingWorker& worker;
        ~EndNoLongerComing()
        {
            {
                const std::lock_guard lock(worker.mutex_);
                if (worker.endDecoding_ != EndDecoding::stopped) {
                    worker.endDecoding_ = EndDecoding::over;
                    if (worker.endBeingDecoded_)
                        worker.handOver(*worker.endBeingDecoded_);
                }
                worker.endBeingDecoded_.reset();
            }
            worker.tellChanged();
        }
    } const endNoLongerComing{*this};
    std::unique_ptr<DecodingRun> run;
    try {
        run = std::make_unique<DecodingRun>(first.openedAgain(), cache_, kFarThreads,
                                            [this](int frame) { countDecoded(frame); });
    } catch (const toolkit::Error&) {
        // The end this thread is told to decode is handed to the worker as
        // it ends, whenever the telling comes.
        waitForTheEndToDecode();
        throw;
    }
    if (waitForTheEndToDecode()) {
        decodeTheEnd(*run);
        noteFramesFound(*run);
    }
    return run;
}

void DecodingWorker::handOver(FrameCache::Span end)
{
    // Frames past the stream's end, where decoding met it, are not there.
    end.last = std::min(end.last, framesFound_ - 1);
    const FrameCache::Span missing = cache_.missingIn(end);
    if (missing.first <= missing.last && !broken_)
        asked_.spans.push_back(missing);
}

bool DecodingWorker::waitForTheEndToDecode()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return endDecoding_ != EndDecoding::waiting; });
    return endDecoding_ == EndDecoding::wanted;
}

void DecodingWorker::decodeTheEnd(DecodingRun& run)
{
    // The end as the latest request has it (kept at the size it asks for),
    // taken again whenever a request comes meanwhile; the run goes on where
    // it stands.
    for (;;) {
        Request latest;
        unsigned seen = 0;
        FrameCache::Span end;
        {
            const std::lock_guard lock(mutex_);
            if (endDecoding_ == EndDecoding::stopped)
                return;
            latest = asked_;
            seen = requests_;
            end = *endBeingDecoded_;
        }
        const FrameCache::Span missing = cache_.missingIn(end);
        if (missing.first > missing.last)
            return;
        run.setIndex(latest.index);
        run.scaler().setKeptSize(latest.keptSize);
        bool requestedMeanwhile = false;
        // As the worker's own runs do, before every packet: wake whoever
        // waits for a frame decoded meanwhile.
        run.decodeFromTo(missing.first, missing.last, {end}, [this, seen, &requestedMeanwhile] {
            bool stopped = false;
            {
                const std::lock_guard lock(mutex_);
                requestedMeanwhile = requests_ != seen;
                stopped = endDecoding_ == EndDecoding::stopped;
            }
            tellChanged();
            return requestedMeanwhile || stopped;
        });
        if (!requestedMeanwhile)
            return;
    }
}

void DecodingWorker::startDecodingTheEnd()
{
    bool wanted = false;
    {
        const std::lock_guard lock(mutex_);
        // Until the end is asked for (the first frame alone is, until it is
        // shown), nothing is decided.
        const FrameCache::Span end = asked_.end;
        if (endDecoding_ != EndDecoding::waiting || end.first > end.last)
            return;
        // Frames the walk decodes on to (the end of a recording of one
        // group, or of one whose end is not known yet) are left to it.
        const FrameCache::Span missing = cache_.missingIn(end);
        wanted = !oneRunOnly_ && missing.first <= missing.last && !runs_.front()->reachesByDecodingOn(missing.first);
        endDecoding_ = wanted ? EndDecoding::wanted : EndDecoding::notWanted;
        if (wanted)
            endBeingDecoded_ = end;
    }
    if (wanted)
        openSecondRun();
    tellChanged();
}

void DecodingWorker::noteFramesFound(const DecodingRun& run)
{
    // Either run may be the one that meets the stream's end.
    bool fewer = false;
    {
        const std::lock_guard lock(mutex_);
        fewer = run.framesFound() < framesFound_;
        framesFound_ = std::min(framesFound_, run.framesFound());
    }
    tellChanged();
    if (fewer && news_)
        news_->post(Mailbox::News::countSettled);
}

void DecodingWorker::tellChanged()
{
    bool ready = false;
    {
        const std::lock_guard lock(mutex_);
        ready = awaited_ && (cache_.find(*awaited_) || !isComing(*awaited_));
        if (ready)
            awaited_.reset();
    }
    changed_.notify_all();
    if (ready && news_)
        news_->post(Mailbox::News::frameReady);
}

void DecodingWorker::request(Request request)
{
    {
        const std::lock_guard lock(mutex_);
        if (broken_)
            return;
        breakOff_ = breaksOff(request);
        wantedOnTheWay_.reset();
        if (filling_ && !request.spans.empty() && filling_->contains(request.spans.front().first) &&
            !cache_.find(request.spans.front().first))
            wantedOnTheWay_ = request.spans.front().first;
        // The end being decoded follows the request, as the run decoding it
        // does at its next packet.
        if (endBeingDecoded_ && request.end.first <= request.end.last)
            endBeingDecoded_ = request.end;
        asked_ = std::move(request);
        fresh_ = true;
        ++requests_;
    }
    tellChanged();
}

bool DecodingWorker::breaksOff(const Request& request) const
{
    if (!filling_ || request.spans.empty())
        return false;
    // A frame wanted at once, and not on its way, always does.
    const int wantedNow = request.spans.front().first;
    if (!cache_.find(wantedNow) && !filling_->contains(wantedNow))
        return true;
    // A span still wanted, with one asked for before it that misses frames,
    // gives way where its run keeps its place meanwhile. With one run only,
    // giving up a group half decoded for frames wanted sooner would decode
    // it again from its keyframe, and again, and never finish.
    if (oneRunOnly_)
        return false;
    const auto filling = std::find_if(request.spans.begin(), request.spans.end(), [this](FrameCache::Span span) {
        return span.first == filling_->first && span.last == filling_->last;
    });
    return filling != request.spans.end() && std::any_of(request.spans.begin(), filling, [this](FrameCache::Span span) {
               const FrameCache::Span missing = cache_.missingIn(span);
               return missing.first <= missing.last;
           });
}

FrameCache::Frame DecodingWorker::waitFor(int frame)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (FrameCache::Frame found = cache_.find(frame))
            return found;
        if (!isComing(frame))
            return nullptr;
        changed_.wait(lock);
    }
}

std::optional<FrameCache::Frame> DecodingWorker::findOrAwait(int frame)
{
    const std::lock_guard lock(mutex_);
    awaited_.reset();
    if (FrameCache::Frame found = cache_.find(frame))
        return found;
    if (!isComing(frame))
        return FrameCache::Frame();
    awaited_ = frame;
    return std::nullopt;
}

bool DecodingWorker::awaits(int frame) const
{
    const std::lock_guard lock(mutex_);
    return awaited_ == frame;
}

void DecodingWorker::forgetAwaited()
{
    const std::lock_guard lock(mutex_);
    awaited_.reset();
}

int DecodingWorker::lastError() const
{
    const std::lock_guard lock(mutex_);
    return lastError_;
}

int DecodingWorker::framesFound() const
{
    const std::lock_guard lock(mutex_);
    return framesFound_;
}

int DecodingWorker::timesDecoded(int frame) const
{
    const std::lock_guard lock(mutex_);
    const auto counted = timesDecoded_.find(frame);
    return counted == timesDecoded_.end() ? 0 : counted->second;
}

bool DecodingWorker::isIdle() const
{
    // Until the first frame is out, whether the end is to be decoded beside
    // it is not decided.
    const std::lock_guard lock(mutex_);
    return asked_.spans.empty() && !filling_ && !endBeingDecoded_ && endDecoding_ != EndDecoding::waiting;
}

void DecodingWorker::countDecoded(int frame)
{
    const std::lock_guard lock(mutex_);
    ++timesDecoded_[frame];
}

bool DecodingWorker::isComing(int frame) const
{
    return (endBeingDecoded_ && endBeingDecoded_->contains(frame)) ||
           std::any_of(asked_.spans.begin(), asked_.spans.end(),
                       [frame](const FrameCache::Span& span) { return span.contains(frame); });
}

void DecodingWorker::work(std::stop_token stop)
{
    try {
        Request request;
        FrameCache::Span span;
        while (nextSpan(stop, request, span)) {
            fill(request, span, stop);
            {
                const std::lock_guard lock(mutex_);
                if (!fresh_)
                    asked_.spans.erase(asked_.spans.begin());
                filling_.reset();
                lastError_ = runs_.front()->lastError();
            }
            noteFramesFound(*runs_.front());
            // The first frame is out.
            startDecodingTheEnd();
        }
    } catch (const std::bad_alloc&) {
        stopForWantOfMemory();
    } catch (const toolkit::Error&) {
        // A decoder made anew, for the same stream as before, fails only for
        // want of memory.
        stopForWantOfMemory();
    }
}

void DecodingWorker::stopForWantOfMemory()
{
    // The frames asked for do not come, and the interface shows the nearest
    // it has.
    {
        const std::lock_guard lock(mutex_);
        asked_.spans.clear();
        broken_ = true;
    }
    tellChanged();
}

bool DecodingWorker::nextSpan(std::stop_token stop, Request& request, FrameCache::Span& span)
{
    std::unique_lock lock(mutex_);
    if (!changed_.wait(lock, stop, [this] { return !asked_.spans.empty() && !waitsForTheEnd(); }))
        return false;
    fresh_ = false;
    breakOff_ = false;
    wantedOnTheWay_.reset();
    request = asked_;
    span = asked_.spans.front();
    filling_ = span;
    return true;
}

bool DecodingWorker::waitsForTheEnd() const
{
    // The spans wanted after the end, once it is passed, wait while it is
    // decoded: they would only take the machine from it.
    const auto isTheEnd = [this](FrameCache::Span span) {
        return span.first == asked_.end.first && span.last == asked_.end.last;
    };
    return endBeingDecoded_ && std::none_of(asked_.spans.begin(), asked_.spans.end(), isTheEnd);
}

void DecodingWorker::fill(const Request& request, FrameCache::Span span, std::stop_token stop)
{
    // Frames past the recording's end are not there to decode, nor those
    // the second run's thread is decoding at the end.
    span.last = std::min(span.last, request.index->frameCount() - 1);
    {
        const std::lock_guard lock(mutex_);
        if (endBeingDecoded_)
            span = outside(span, *endBeingDecoded_);
    }
    const FrameCache::Span missing = cache_.missingIn(span);
    if (missing.first > missing.last)
        return;
    for (const std::unique_ptr<DecodingRun>& run : runs_)
        run->setIndex(request.index);
    DecodingRun& run = runFor(missing.first);
    run.setIndex(request.index);  // a run opened just now
    run.scaler().setKeptSize(request.keptSize);
    // Before every packet: wake whoever waits for a frame decoded meanwhile
    // (under the lock, so that no wake-up falls between a waiter's look into
    // the cache and its wait), and give up for a frame wanted at once, also
    // one of this span that the run reaches only through a later keyframe
    // (next, while the end is decoded from the group before): a seek to
    // that keyframe brings it sooner.
    const auto interrupted = [this, &stop, &run] {
        bool urgent = false;
        {
            const std::lock_guard lock(mutex_);
            urgent = breakOff_ || (wantedOnTheWay_ && !run.reachesByDecodingOn(*wantedOnTheWay_));
        }
        tellChanged();
        return urgent || stop.stop_requested();
    };
    run.decodeFromTo(missing.first, missing.last, request.spans, interrupted);
}

DecodingRun& DecodingWorker::runFor(int frame)
{
    // The run that decodes on to the frame; else the one used longest ago
    // starts again at the frame's keyframe, and the other keeps its place.
    // The second is taken on once the first has a place worth keeping.
    auto chosen = std::find_if(runs_.begin(), runs_.end(), [frame](const std::unique_ptr<DecodingRun>& run) {
        return run->reachesByDecodingOn(frame);
    });
    if (chosen == runs_.end()) {
        if (runs_.size() < kRuns && !oneRunOnly_ && runs_.front()->isRunning())
            takeSecondRun();
        chosen = std::prev(runs_.end());
    }
    std::rotate(runs_.begin(), chosen, std::next(chosen));
    return *runs_.front();
}

void DecodingWorker::takeSecondRun()
{
    {
        const std::lock_guard lock(mutex_);
        // The end being decoded keeps the second run until it is done; the
        // walk's run serves meanwhile.
        if (endDecoding_ == EndDecoding::wanted)
            return;
        if (endDecoding_ == EndDecoding::waiting)
            endDecoding_ = EndDecoding::notWanted;
    }
    tellChanged();
    openSecondRun();
    try {
        runs_.push_back(secondRun_.get());
    } catch (const toolkit::Error&) {
        // The file is gone or changed since it was opened: one run goes on.
        const std::lock_guard lock(mutex_);
        oneRunOnly_ = true;
    }
}

}  // namespace video::ffmpeg
