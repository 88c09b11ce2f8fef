#include "Form.h"

#include "ModalSeam.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace toolkit {

// The border is given at construction: given to a window that has its
// controls already, Qt sets the window up again for every one of them, a
// millisecond a window at start.
TForm::TForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{}

void TForm::setFixedDialogBorder(int clientWidth, int clientHeight) { setFixedSize(clientWidth, clientHeight); }

void TForm::fitInto(QSize) {}

int TForm::ShowModal()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize frame = frameAllowance();
        fitInto(area.size() - frame);
        // The frame is centred, so that a window as tall as the work area
        // keeps its title bar and its bottom edge on the screen.
        const QSize outer = size() + frame;
        move(area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2));
    }
    return runModal(*this);
}

QSize TForm::frameAllowance() const
{
    // The window manager's frame is known once the window has been shown;
    // the first showing keeps room for a title bar.
    if (windowHandle())
        return frameGeometry().size() - size();
    return {0, style()->pixelMetric(QStyle::PM_TitleBarHeight)};
}

}  // namespace toolkit
