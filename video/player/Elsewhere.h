#pragma once

#include <chrono>
#include <functional>

namespace video::player {

// Work the interface thread must not wait for: an opening, which a stalled
// read may hold for ever, and the letting go of a recording, whose threads
// end at their next packet. Each runs on a thread of its own that owns what
// it is given and lets go of it there. At the program's exit they are given
// a short while to end, and no more: a thread held by a read that never
// returns goes down with the process.
void runElsewhere(std::function<void()> work);
// How many of them still run.
int runningElsewhere();
// Waits until none runs, at most for the time given; whether none runs.
bool awaitRunningElsewhere(std::chrono::milliseconds patience);

}  // namespace video::player
