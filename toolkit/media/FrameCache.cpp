#include "FrameCache.h"

#include <cstdlib>

namespace toolkit::media {

const AVFrame* FrameCache::find(int frame) const
{
    const auto found = frames_.find(frame);
    return found == frames_.end() ? nullptr : found->second.get();
}

const AVFrame* FrameCache::nearest(int frame, int* number) const
{
    if (frames_.empty())
        return nullptr;
    auto after = frames_.lower_bound(frame);
    auto chosen = after;
    if (after == frames_.end() || (after != frames_.begin() && frame - std::prev(after)->first < after->first - frame))
        chosen = std::prev(after);
    *number = chosen->first;
    return chosen->second.get();
}

void FrameCache::insert(int frame, FramePtr decoded, int keepNear)
{
    const std::size_t size = bytesHeldBy(*decoded);
    if (!frames_.try_emplace(frame, std::move(decoded)).second)
        return;
    bytes_ += size;
    // The frame being shown stays even where it alone passes the bound.
    while (bytes_ > limit_ && frames_.size() > 1)
        evictFarthestFrom(keepNear);
}

void FrameCache::clear()
{
    frames_.clear();
    bytes_ = 0;
}

void FrameCache::evictFarthestFrom(int frame)
{
    const auto first = frames_.begin();
    const auto last = std::prev(frames_.end());
    const auto farthest = std::abs(first->first - frame) > std::abs(last->first - frame) ? first : last;
    bytes_ -= bytesHeldBy(*farthest->second);
    frames_.erase(farthest);
}

}  // namespace toolkit::media
