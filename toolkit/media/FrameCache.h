#pragma once

#include "Av.h"

#include <cstddef>
#include <map>

namespace toolkit::media {

// Decoded frames by frame number, within a bound on the memory they hold.
// Frames are kept in the decoder's own planar form (a quarter of the bytes of
// the colour image shown), so a whole group of pictures of a standard
// definition recording fits: 250 frames of 720 x 576 in 4:2:0 take about
// 160 MB. When the bound is passed the frames farthest from the one being
// shown go first, so stepping back through the group just decoded costs no
// decoding at all.
class FrameCache {
public:
    static constexpr std::size_t kDefaultLimit = std::size_t{256} << 20;  // 256 MB

    explicit FrameCache(std::size_t byteLimit = kDefaultLimit) : limit_(byteLimit) {}

    const AVFrame* find(int frame) const;
    // The cached frame nearest to the given one, nullptr when none is cached.
    const AVFrame* nearest(int frame, int* number) const;
    // Keeps a frame, then evicts the frames farthest from `keepNear` while the
    // bound is passed.
    void insert(int frame, FramePtr decoded, int keepNear);
    void clear();

    std::size_t bytes() const { return bytes_; }
    std::size_t limit() const { return limit_; }
    int count() const { return static_cast<int>(frames_.size()); }

private:
    void evictFarthestFrom(int frame);

    std::map<int, FramePtr> frames_;
    std::size_t limit_;
    std::size_t bytes_ = 0;
};

}  // namespace toolkit::media
