// The end of the program: Qt's worker threads are waited for; the error box.

#include "tests/support/Answers.h"
#include "toolkit/Application.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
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

namespace {

// A window manager draws the title in a bold font of its own beside the
// window's icon and three buttons (about 24 pixels each, with margins 100
// in all): a box with a short text is still that wide, so that its title
// shows whole, not as "im… nch".
TEST(ErrorBox, IsWideEnoughForItsTitle)
{
    const QString previousName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("image-workbench"));
    for (const QString& text : {QStringLiteral("JPEG error #53"), QStringLiteral("Изображение PNG повреждено")}) {
        int width = 0;
        int titleWidth = 0;
        testing_support::answerWith([&](QDialog& box) {
            QFont title = box.font();
            title.setBold(true);
            titleWidth = QFontMetrics(title).horizontalAdvance(box.windowTitle());
            width = box.width();
            box.reject();
        });
        toolkit::TApplication::showError(text);
        EXPECT_GE(width, titleWidth + 100) << text.toStdString();
    }
    QCoreApplication::setApplicationName(previousName);
}

}  // namespace
