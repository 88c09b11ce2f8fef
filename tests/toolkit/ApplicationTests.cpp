// The end of the program: Qt's worker threads are waited for.

#include "toolkit/Application.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// A pool of its own names its threads as Qt's global pool does; its idle
// thread ends a moment after its work, as the global pool's do once the
// application object has gone.
TEST(QtWorkerThreads, AreWaitedForUntilTheyHaveEnded)
{
    QThreadPool pool;
    pool.setExpiryTimeout(100);
    QSemaphore started;
    pool.start([&started] { started.release(); });
    started.acquire();
    ASSERT_TRUE(toolkit::qtWorkerThreadsRunning());
    toolkit::awaitQtWorkerThreadsEnded();
    EXPECT_FALSE(toolkit::qtWorkerThreadsRunning());
}

}  // namespace
