#include "FrameCache.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace video::ffmpeg {

FrameCache::Frame FrameCache::find(int frame) const
{
    const std::lock_guard lock(mutex_);
    const auto found = frames_.find(frame);
    return found == frames_.end() ? nullptr : found->second;
}

FrameCache::Frame FrameCache::nearest(int frame, int* number) const
{
    const std::lock_guard lock(mutex_);
    if (frames_.empty())
        return nullptr;
    auto after = frames_.lower_bound(frame);
    auto chosen = after;
    if (after == frames_.end() || (after != frames_.begin() && frame - std::prev(after)->first < after->first - frame))
        chosen = std::prev(after);
    *number = chosen->first;
    return chosen->second;
}

FrameCache::Span FrameCache::missingIn(Span span) const
{
    const std::lock_guard lock(mutex_);
    while (span.first <= span.last && frames_.contains(span.first))
        ++span.first;
    while (span.last >= span.first && frames_.contains(span.last))
        --span.last;
    return span;
}

void FrameCache::insert(int frame, FramePtr decoded)
{
    const std::size_t size = bytesHeldBy(*decoded);
    // Let go of after the lock: a frame's pages go back to the system as it
    // goes, which would hold up the interface thread waiting for the lock.
    std::vector<Frame> evicted;
    const std::lock_guard lock(mutex_);
    if (!frames_.try_emplace(frame, Frame(std::move(decoded))).second)
        return;
    bytes_ += size;
    // The frame being shown stays even where it alone passes the bound.
    while (bytes_ > limit_ && frames_.size() > 1)
        evicted.push_back(evictOne());
}

void FrameCache::keep(int shown, std::vector<Span> spans)
{
    const std::lock_guard lock(mutex_);
    shown_ = shown;
    kept_ = std::move(spans);
}

void FrameCache::removeIf(const std::function<bool(int frame)>& test)
{
    std::vector<Frame> removed;  // let go of after the lock, as in insert
    const std::lock_guard lock(mutex_);
    for (auto entry = frames_.begin(); entry != frames_.end();) {
        if (test(entry->first)) {
            bytes_ -= bytesHeldBy(*entry->second);
            removed.push_back(std::move(entry->second));
            entry = frames_.erase(entry);
        } else {
            ++entry;
        }
    }
}

std::size_t FrameCache::bytes() const
{
    const std::lock_guard lock(mutex_);
    return bytes_;
}

int FrameCache::count() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(frames_.size());
}

FrameCache::Frame FrameCache::evictOne()
{
    // Outside the kept spans first, farthest from them; then farthest from
    // the frame shown.
    const auto unwanted = [this](int frame) {
        int fromKept = kept_.empty() ? 0 : INT_MAX;
        for (const Span& span : kept_)
            fromKept = std::min(fromKept, span.distanceTo(frame));
        return std::pair(fromKept, std::abs(frame - shown_));
    };
    auto evicted = frames_.begin();
    for (auto entry = frames_.begin(); entry != frames_.end(); ++entry)
        if (unwanted(entry->first) > unwanted(evicted->first))
            evicted = entry;
    bytes_ -= bytesHeldBy(*evicted->second);
    Frame frame = std::move(evicted->second);
    frames_.erase(evicted);
    return frame;
}

}  // namespace video::ffmpeg
