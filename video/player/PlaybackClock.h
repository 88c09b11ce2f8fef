#pragma once

#include <QElapsedTimer>

namespace video::player {

// Which frame is due while playing: frames follow one another at the
// recording's rate from the moment playing started, whatever it took to show
// the ones before, so a late frame is skipped instead of shifting the rest.
class PlaybackClock {
public:
    void start(int fromFrame, double framesPerSecond);

    int dueFrame() const;
    // Milliseconds until the frame after `frame` is due (0 if it already is).
    int millisecondsUntilAfter(int frame) const;

private:
    QElapsedTimer elapsed_;
    int startFrame_ = 0;
    double framesPerSecond_ = 25;
};

}  // namespace video::player
