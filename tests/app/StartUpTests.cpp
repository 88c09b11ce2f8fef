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

// Records whether the other windows exist when a key or a click reaches the
// main window.
struct InputWatch : QObject {
    bool windowsMade = false;
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            seen = true;
            windowsMade = windowsCreated();
        }
        return false;
    }
};

TEST_F(StartUp, AKeyOrAClickBeforeThePaintingFindsTheOtherWindowsMade)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    for (QEvent* input : std::initializer_list<QEvent*>{&key, &click}) {
        destroyWindows();
        createMainWindow();
        runs = 0;
        leaveTheOtherWindows();
        InputWatch watch;
        Monitor2->installEventFilter(&watch);
        QCoreApplication::sendEvent(Monitor2, input);
        EXPECT_TRUE(watch.seen) << input->type();
        EXPECT_TRUE(watch.windowsMade) << input->type();
        EXPECT_EQ(runs, 1) << input->type();
        QCoreApplication::sendEvent(Monitor2, input);
        EXPECT_EQ(runs, 1) << "once only";
        Monitor2->removeEventFilter(&watch);
    }
}

}  // namespace
