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
#include <QScreen>

void createWindows()
{
    Monitor2 = new TMonitor2();
    // The secondary windows are windows of their own, not children of the
    // main window, so nothing of its design (its style sheet) reaches them.
    Dialoga6 = new TDialoga6();
    KollokmBox = new TKollokmBox();
    About = new TAbout();
    Dialoga1 = new TDialoga1();
    Dialoga2 = new TDialoga2();
    Teorybox = new TTeorybox();
    TaskBox = new TTaskBox();
    Dialoga2F = new TDialoga2F();
    Dialoga8 = new TDialoga8();
}

bool windowsCreated()
{
    return Monitor2 != nullptr && Dialoga8 != nullptr;
}

void destroyWindows()
{
    const auto destroy = [](auto*& window) {
        delete window;
        window = nullptr;
    };
    destroy(Dialoga8);
    destroy(Dialoga2F);
    destroy(TaskBox);
    destroy(Teorybox);
    destroy(Dialoga2);
    destroy(Dialoga1);
    destroy(About);
    destroy(KollokmBox);
    destroy(Dialoga6);
    destroy(Monitor2);
}

void showMainWindow()
{
    // The window fills the screen's work area, and a window manager is asked
    // to maximise it. On a screen smaller than the design the client area
    // scrolls, with the design's coordinates unchanged inside.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        Monitor2->resize(screen->availableGeometry().size());
    Monitor2->showMaximized();
}
