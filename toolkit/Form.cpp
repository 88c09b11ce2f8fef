#include "Form.h"

#include "ModalSeam.h"

#include <QGuiApplication>
#include <QScreen>

namespace toolkit {

// The border is given at construction: given to a window that has its
// controls already, Qt sets the window up again for every one of them, a
// millisecond a window at start.
TForm::TForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{}

void TForm::setFixedDialogBorder(int clientWidth, int clientHeight) { setFixedSize(clientWidth, clientHeight); }

int TForm::ShowModal()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return runModal(*this);
}

}  // namespace toolkit
