#include "Windows.h"

#include "toolkit/Application.h"

int main(int argc, char** argv)
{
    toolkit::TApplication application(argc, argv);
    toolkit::TApplication::runHandler([] { createWindows(); });
    if (!Monitor2)
        return 0;
    showMainWindow();
    application.exec();
    return 0;
}
