// A bare Qt window built the way the workbench's main window is built: the
// same size, the same menu bar from the same design with the operations'
// items added from the same table, filling the screen and shown maximised.
// Nothing else: what the workbench takes to start beyond this is its own.

#include "processing/Operations.h"
#include "ui_BareWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

class BareWindow : public QMainWindow, private Ui::BareWindow {
public:
    BareWindow()
    {
        setupUi(this);
        for (const processing::Operation& operation : processing::operations())
            Parameters->addAction(QString::fromUtf8(operation.caption));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.resize(screen->availableGeometry().size());
    window.showMaximized();
    return application.exec();
}
