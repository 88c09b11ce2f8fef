#include "Windows.h"

#include "toolkit/Application.h"

int main(int argc, char** argv)
{
    toolkit::TApplication application(argc, argv);
    // The name the desktop knows the program by; it captions the error box.
    // No display name is set: Qt would append it to every window's caption.
    QCoreApplication::setApplicationName(QStringLiteral("image-workbench"));
    QGuiApplication::setDesktopFileName(QStringLiteral("image-workbench"));
    toolkit::TApplication::runHandler([] { createWindows(); });
    if (windowsCreated()) {
        showMainWindow();
        application.exec();
    }
    destroyWindows();
    return 0;
}
