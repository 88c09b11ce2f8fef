#include "CommandLine.h"
#include "MonitorP1.h"
#include "Windows.h"

#include "toolkit/Application.h"

#include <QDir>
#include <QIcon>

#include <cstdio>

namespace {

// Without a display Qt aborts with advice to reinstall the program; this
// check, made before the application object tries to connect, says instead
// what is missing.
bool displayIsNamed()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The program's icon in every size it is rendered in, for the window manager
// to pick from.
QIcon programIcon()
{
    const QDir sizes(QStringLiteral(":/assets/icons"));
    QIcon icon;
    for (const QString& name : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(name));
    return icon;
}

// The program's run, from the check for a display to the windows' end.
int run(int argc, char** argv)
{
    if (!displayIsNamed()) {
        std::fputs("image-workbench: no display to show the windows on: DISPLAY and WAYLAND_DISPLAY are not set "
                   "(start it in a desktop session)\n",
                   stderr);
        return 1;
    }
    const CommandLineFiles commandLine(argc, argv);
    toolkit::TApplication application(argc, argv);
    // The name the desktop knows the program by; it captions the error box.
    // No display name is set: Qt would append it to every window's caption.
    QCoreApplication::setApplicationName(QStringLiteral("image-workbench"));
    QGuiApplication::setDesktopFileName(QStringLiteral("image-workbench"));
    toolkit::TApplication::runHandler([] { createMainWindow(); });
    if (Monitor2) {
        showMainWindow();
        // The rest waits until the main window is on the screen: the other
        // windows, and the icon, which the window system takes in every size.
        afterFirstPaint([] {
            toolkit::TApplication::runHandler([] { createOtherWindows(); });
            if (!windowsCreated()) {
                QCoreApplication::exit(0);
                return;
            }
            QGuiApplication::setWindowIcon(programIcon());
        });
        // A file given opens as if chosen in the menu.
        Monitor2->openFirstOf(commandLine.files(argc, argv));
        application.exec();
    }
    destroyWindows();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int status = run(argc, argv);
    toolkit::awaitQtWorkerThreadsEnded();
    return status;
}
