// Start-up in two steps: the main window alone before its first painting,
// the other windows after it, or before any input, whichever comes first.
#include "app/MonitorP1.h"
#include "app/Windows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class StartUp : public testing::Test {
protected:
    void SetUp() override { createMainWindow(); }
    void TearDown() override { destroyWindows(); }

    // The work left for after the first painting: the other windows, counted.
    void leaveTheOtherWindows()
    {
        afterFirstPaint([this] {
            createOtherWindows();
            ++runs;
        });
    }

    int runs = 0;
};

TEST_F(StartUp, TheOtherWindowsComeOnceTheMainWindowIsPainted)
{
    ASSERT_NE(Monitor2, nullptr);
    EXPECT_FALSE(windowsCreated());
    leaveTheOtherWindows();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "before the main window shows";
    showMainWindow();
    for (const QDeadlineTimer deadline(5000); runs == 0 && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(windowsCreated());
    Monitor2->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1) << "once only";
}

TEST_F(StartUp, InputBeforeThePaintingFindsTheOtherWindowsMade)
{
    leaveTheOtherWindows();
    // Whatever the input, the windows exist when it is delivered.
    bool madeBeforeTheKey = false;
    struct KeyWatch : QObject {
        bool* made;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                *made = windowsCreated();
            return false;
        }
    } watch;
    watch.made = &madeBeforeTheKey;
    Monitor2->installEventFilter(&watch);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);
    QCoreApplication::sendEvent(Monitor2, &press);
    EXPECT_TRUE(madeBeforeTheKey);
    EXPECT_EQ(runs, 1);
    Monitor2->removeEventFilter(&watch);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Monitor2, &click);
    EXPECT_EQ(runs, 1) << "once only";
}

}  // namespace
