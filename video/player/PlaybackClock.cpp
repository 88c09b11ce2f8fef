#include "PlaybackClock.h"

#include <algorithm>
#include <cmath>

namespace video::player {

void PlaybackClock::start(int fromFrame, double framesPerSecond)
{
    startFrame_ = fromFrame;
    framesPerSecond_ = framesPerSecond;
    elapsed_.start();
}

int PlaybackClock::dueFrame() const
{
    const double seconds = static_cast<double>(elapsed_.nsecsElapsed()) / 1e9;
    return startFrame_ + static_cast<int>(std::floor(seconds * framesPerSecond_));
}

int PlaybackClock::millisecondsUntilAfter(int frame) const
{
    const double dueAt = (frame + 1 - startFrame_) / framesPerSecond_ * 1000.0;
    const double now = static_cast<double>(elapsed_.nsecsElapsed()) / 1e6;
    return std::max(0, static_cast<int>(std::ceil(dueAt - now)));
}

}  // namespace video::player
