#pragma once

#include "Av.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace video::ffmpeg {

// Decoded frames by frame number, within a bound on the memory they hold.
// Frames are kept in the decoder's own planar form (a quarter of the bytes of
// the colour image shown), shrunk to the size they are shown at: 250 frames
// of a 735 x 566 display in 4:2:0 take about 160 MB, whatever the recording's
// resolution. The frames wanted next (the spans kept) go last when the bound
// is passed, and among the others those farthest from the frame shown first.
//
// The interface thread reads it while the decoding worker fills it: every
// call takes the cache's lock, and a frame handed out stays valid for as long
// as its holder keeps it, evicted or not.
class FrameCache {
public:
    static constexpr std::size_t kDefaultLimit = std::size_t{256} << 20;  // 256 MB

    using Frame = std::shared_ptr<const AVFrame>;

    // Frames first..last, both included.
    struct Span {
        int first = 0;
        int last = -1;
        bool contains(int frame) const { return frame >= first && frame <= last; }
        int distanceTo(int frame) const { return frame < first ? first - frame : frame > last ? frame - last : 0; }
    };

    explicit FrameCache(std::size_t byteLimit = kDefaultLimit) : limit_(byteLimit) {}

    Frame find(int frame) const;
    // The cached frame nearest to the given one, null when none is cached.
    Frame nearest(int frame, int* number) const;
    // The first and the last frame of the span that are not cached; an empty
    // span when all are.
    Span missingIn(Span span) const;
    // Keeps a frame, then evicts while the bound is passed.
    void insert(int frame, FramePtr decoded);
    // The frame shown and the spans that are to stay as long as they fit.
    void keep(int shown, std::vector<Span> spans);
    // Forgets the frames for which the test holds.
    void removeIf(const std::function<bool(int frame)>& test);

    std::size_t bytes() const;
    std::size_t limit() const { return limit_; }
    int count() const;

private:
    Frame evictOne();  // the frame taken out, for its caller to let go of

    mutable std::mutex mutex_;
    std::map<int, Frame> frames_;
    const std::size_t limit_;
    std::size_t bytes_ = 0;
    int shown_ = 0;
    std::vector<Span> kept_;
};

}  // namespace video::ffmpeg
