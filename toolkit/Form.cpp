#include "Form.h"

#include "ModalSeam.h"

#include <QGuiApplication>
#include <QScreen>

namespace toolkit {

TForm::TForm(QWidget* parent) : QDialog(parent) {}

void TForm::setFixedDialogBorder(int clientWidth, int clientHeight)
{
    setFixedSize(clientWidth, clientHeight);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

int TForm::ShowModal()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return runModal(*this);
}

}  // namespace toolkit
