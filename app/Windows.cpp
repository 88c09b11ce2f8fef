#include "Windows.h"

#include "MonitorP1.h"

#include "colloquium/Kollokmc.h"
#include "processing/Dialogc1.h"
#include "processing/Dialogc2.h"
#include "processing/Dialogc2F.h"
#include "processing/Dialogc6.h"
#include "processing/Dialogc8.h"
#include "reference/Task1.h"
#include "reference/Teorc1.h"
#include "reference/UAbout.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>

void createWindows()
{
    Monitor2 = new TMonitor2();
    // The error box carries the program's caption.
    QApplication::setApplicationDisplayName(Monitor2->windowTitle());
    Dialoga6 = new TDialoga6(Monitor2);
    KollokmBox = new TKollokmBox(Monitor2);
    About = new TAbout(Monitor2);
    Dialoga1 = new TDialoga1(Monitor2);
    Dialoga2 = new TDialoga2(Monitor2);
    Teorybox = new TTeorybox(Monitor2);
    TaskBox = new TTaskBox(Monitor2);
    Dialoga2F = new TDialoga2F(Monitor2);
    Dialoga8 = new TDialoga8(Monitor2);
}

bool windowsCreated()
{
    return Monitor2 != nullptr && Dialoga8 != nullptr;
}

void destroyWindows()
{
    // The secondary windows belong to the main window and go with it.
    delete Monitor2;
    Monitor2 = nullptr;
    Dialoga6 = nullptr;
    KollokmBox = nullptr;
    About = nullptr;
    Dialoga1 = nullptr;
    Dialoga2 = nullptr;
    Teorybox = nullptr;
    TaskBox = nullptr;
    Dialoga2F = nullptr;
    Dialoga8 = nullptr;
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
