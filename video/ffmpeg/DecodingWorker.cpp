#include "DecodingWorker.h"

#include "DecodingRun.h"

#include "toolkit/Error.h"

#include <algorithm>
#include <new>

namespace toolkit::media {

namespace {

// One run for the way the student goes, one for the frames far from it.
constexpr std::size_t kRuns = 2;
// The first run, the walk's, decodes with a few frame threads: beyond four,
// they cost more memory than they bring speed to stepping, and the delay
// before the first frame of a step comes out grows with their number. The
// second goes mostly to the last group right after opening, where every
// thread shortens the wait for next, and lets its decoder go at the end.
constexpr int kWalkingThreads = 4;
constexpr int kFarThreads = 8;

}  // namespace

DecodingWorker::DecodingWorker(std::unique_ptr<Demuxer> demuxer, FrameCache& cache) : cache_(cache)
{
    runs_.push_back(std::make_unique<DecodingRun>(std::move(demuxer), cache, kWalkingThreads,
                                                  [this](int frame) { countDecoded(frame); }));
    // The second run is made meanwhile: reading the file's header again and
    // starting a decoder take longer than a press, and next right after
    // opening wants it at once.
    secondRun_ = std::async(std::launch::async, [this, &first = runs_.front()->demuxer()] {
        return std::make_unique<DecodingRun>(first.openedAgain(), cache_, kFarThreads,
                                             [this](int frame) { countDecoded(frame); });
    });
    thread_ = std::jthread([this](std::stop_token stop) { work(stop); });
}

// The thread, the last member, is stopped and joined first.
DecodingWorker::~DecodingWorker() = default;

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
        asked_ = std::move(request);
        fresh_ = true;
    }
    changed_.notify_all();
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

void DecodingWorker::setWhenEndFound(std::function<void()> found)
{
    const std::lock_guard lock(mutex_);
    endFound_ = std::move(found);
}

int DecodingWorker::timesDecoded(int frame) const
{
    const std::lock_guard lock(mutex_);
    const auto counted = timesDecoded_.find(frame);
    return counted == timesDecoded_.end() ? 0 : counted->second;
}

void DecodingWorker::countDecoded(int frame)
{
    const std::lock_guard lock(mutex_);
    ++timesDecoded_[frame];
}

bool DecodingWorker::isComing(int frame) const
{
    return std::any_of(asked_.spans.begin(), asked_.spans.end(),
                       [frame](const FrameCache::Span& span) { return span.contains(frame); });
}

void DecodingWorker::work(std::stop_token stop)
{
    try {
        Request request;
        FrameCache::Span span;
        while (nextSpan(stop, request, span)) {
            fill(request, span, stop);
            std::function<void()> endFound;
            {
                const std::lock_guard lock(mutex_);
                if (!fresh_)
                    asked_.spans.erase(asked_.spans.begin());
                filling_.reset();
                lastError_ = runs_.front()->lastError();
                // Either run may be the one that meets the stream's end.
                if (runs_.front()->framesFound() < framesFound_) {
                    endFound = endFound_;
                    framesFound_ = runs_.front()->framesFound();
                }
            }
            changed_.notify_all();
            if (endFound)
                endFound();
        }
    } catch (const std::bad_alloc&) {
        stopForWantOfMemory();
    } catch (const Error&) {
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
    changed_.notify_all();
}

bool DecodingWorker::nextSpan(std::stop_token stop, Request& request, FrameCache::Span& span)
{
    std::unique_lock lock(mutex_);
    if (!changed_.wait(lock, stop, [this] { return !asked_.spans.empty(); }))
        return false;
    fresh_ = false;
    breakOff_ = false;
    wantedOnTheWay_.reset();
    request = asked_;
    span = asked_.spans.front();
    filling_ = span;
    return true;
}

void DecodingWorker::fill(const Request& request, FrameCache::Span span, std::stop_token stop)
{
    // Frames past the recording's end are not there to decode.
    span.last = std::min(span.last, request.index->frameCount() - 1);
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
        changed_.notify_all();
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
            openSecondRun();
        chosen = std::prev(runs_.end());
    }
    std::rotate(runs_.begin(), chosen, std::next(chosen));
    return *runs_.front();
}

void DecodingWorker::openSecondRun()
{
    try {
        runs_.push_back(secondRun_.get());
    } catch (const Error&) {
        // The file is gone or changed since it was opened: one run goes on.
        const std::lock_guard lock(mutex_);
        oneRunOnly_ = true;
    }
}

}  // namespace toolkit::media
