#include "Windows.h"

#include "toolkit/Application.h"

int main(int argc, char** argv)
{
    toolkit::TApplication application(argc, argv);
    toolkit::TApplication::runHandler([] { createWindows(); });
    if (windowsCreated()) {
        showMainWindow();
        application.exec();
    }
    destroyWindows();
    return 0;
}
