#include "toolkit/Application.h"
#include "toolkit/ModalSeam.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Tests run without a display unless a test asks for a real one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        toolkit::TApplication app(argc, argv);
        toolkit::setUnansweredModalHandler([](QDialog& dialog) {
            ADD_FAILURE() << "a modal window was shown without an answer: " << dialog.windowTitle().toStdString()
                          << " (" << dialog.metaObject()->className() << ")";
        });
        result = RUN_ALL_TESTS();
    }
    toolkit::awaitQtWorkerThreadsEnded();
    return result;
}
