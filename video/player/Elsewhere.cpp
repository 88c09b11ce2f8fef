#include "Elsewhere.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace video::player {

namespace {

// Long enough for a recording's threads to end at their next packet, short
// enough that quitting never seems to hang.
constexpr std::chrono::milliseconds kPatienceAtExit(300);

struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

// Never destroyed: a thread that outlives the wait at exit still counts
// itself out.
Running& running()
{
    static auto* const threads = new Running;
    return *threads;
}

// Made with the first thread, so that it is destroyed, and waits, before
// whatever was there before it. Qt's thread pool, which the video side
// scales its pictures on, is kept from those threads at exit where they use
// it, by the frame converter.
struct WaitAtExit {
    ~WaitAtExit() { awaitRunningElsewhere(kPatienceAtExit); }
};

}  // namespace

void runElsewhere(std::function<void()> work)
{
    static const WaitAtExit waitAtExit;
    {
        Running& threads = running();
        const std::lock_guard lock(threads.mutex);
        ++threads.count;
    }
    const auto countOut = [] {
        Running& threads = running();
        const std::lock_guard lock(threads.mutex);
        --threads.count;
        threads.ended.notify_all();
    };
    try {
        std::thread([work = std::move(work), countOut]() mutable {
            work();
            work = nullptr;  // what it holds goes here, not where it was given
            countOut();
        }).detach();
    } catch (const std::system_error&) {
        countOut();
        throw;
    }
}

int runningElsewhere()
{
    Running& threads = running();
    const std::lock_guard lock(threads.mutex);
    return threads.count;
}

bool awaitRunningElsewhere(std::chrono::milliseconds patience)
{
    Running& threads = running();
    std::unique_lock lock(threads.mutex);
    return threads.ended.wait_for(lock, patience, [&threads] { return threads.count == 0; });
}

}  // namespace video::player
