#include "DecodingWorker.h"

#include "DecodingRun.h"

#include <algorithm>
#include <new>

namespace toolkit::media {

DecodingWorker::DecodingWorker(std::unique_ptr<Demuxer> demuxer, FrameCache& cache)
    : cache_(cache), run_(std::make_unique<DecodingRun>(std::move(demuxer), cache)),
      thread_([this](std::stop_token stop) { work(stop); })
{}

// The thread, the last member, is stopped and joined first.
DecodingWorker::~DecodingWorker() = default;

void DecodingWorker::request(Request request)
{
    // Only a frame wanted at once, and not on its way, breaks off the span
    // being filled: giving up a group half decoded for frames wanted later
    // would decode it again from its keyframe, and again, and never finish.
    const bool wantedNow = !request.spans.empty() && !cache_.find(request.spans.front().first);
    {
        const std::lock_guard lock(mutex_);
        if (broken_)
            return;
        breakOff_ = wantedNow && !(filling_ && filling_->contains(request.spans.front().first));
        asked_ = std::move(request);
        fresh_ = true;
    }
    changed_.notify_all();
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
                lastError_ = run_->lastError();
                if (run_->framesFound() < framesFound_)
                    endFound = endFound_;
                framesFound_ = run_->framesFound();
            }
            changed_.notify_all();
            if (endFound)
                endFound();
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for frames: the frames asked for do not come, and
        // the interface shows the nearest it has.
        {
            const std::lock_guard lock(mutex_);
            asked_.spans.clear();
            broken_ = true;
        }
        changed_.notify_all();
    }
}

bool DecodingWorker::nextSpan(std::stop_token stop, Request& request, FrameCache::Span& span)
{
    std::unique_lock lock(mutex_);
    if (!changed_.wait(lock, stop, [this] { return !asked_.spans.empty(); }))
        return false;
    fresh_ = false;
    breakOff_ = false;
    request = asked_;
    span = asked_.spans.front();
    filling_ = span;
    return true;
}

void DecodingWorker::fill(const Request& request, FrameCache::Span span, std::stop_token stop)
{
    run_->setIndex(request.index);
    run_->scaler().setKeptSize(request.keptSize);
    // Frames past the recording's end are not there to decode.
    span.last = std::min(span.last, request.index->frameCount() - 1);
    const FrameCache::Span missing = cache_.missingIn(span);
    if (missing.first > missing.last)
        return;
    // Before every packet: wake whoever waits for a frame decoded meanwhile
    // (under the lock, so that no wake-up falls between a waiter's look into
    // the cache and its wait), and give up for a frame wanted at once.
    const auto interrupted = [this, &stop] {
        bool urgent = false;
        {
            const std::lock_guard lock(mutex_);
            urgent = breakOff_;
        }
        changed_.notify_all();
        return urgent || stop.stop_requested();
    };
    run_->decodeFromTo(missing.first, missing.last, request.spans, interrupted);
}

}  // namespace toolkit::media
