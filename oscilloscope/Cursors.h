#pragma once

#include <optional>

// The two cursors of a measuring oscilloscope, set by clicks on the line's
// plot: a point is a picture column and a level 0..255.
namespace oscilloscope {

struct ScopePoint {
    int column;
    int level;
    bool operator==(const ScopePoint&) const = default;
};

class CursorPair {
public:
    // The first click of a pair sets cursor 1 and takes cursor 2 away; the
    // second sets cursor 2; the next click begins a new pair.
    void click(ScopePoint point);
    void clear() { first_.reset(), second_.reset(); }

    const std::optional<ScopePoint>& first() const { return first_; }
    const std::optional<ScopePoint>& second() const { return second_; }
    bool complete() const { return first_ && second_; }

private:
    std::optional<ScopePoint> first_;
    std::optional<ScopePoint> second_;
};

}  // namespace oscilloscope
