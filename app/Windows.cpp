#include "Windows.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>

void createWindows()
{
    QApplication::setApplicationDisplayName(QString());
    Monitor2 = new TMonitor2();
    QApplication::setApplicationDisplayName(Monitor2->windowTitle());
}

void showMainWindow()
{
    // The designed client area is 1008 x 698 below the menu; the window fills
    // the screen's work area, and a window manager is asked to maximise it.
    QSize size(1008, 698 + Monitor2->menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.expandedTo(screen->availableGeometry().size());
    Monitor2->resize(size);
    Monitor2->showMaximized();
}
