#include "KeyboardMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace toolkit {
namespace {

constexpr int kFocusFrameWidth = 2;

}  // namespace

void drawKeyboardFocusFrame(QPainter& painter, const QWidget& widget)
{
    if (!widget.hasFocus() || !widget.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    const QRect edge = widget.rect();
    painter.setPen(QPen(widget.palette().color(QPalette::Highlight), kFocusFrameWidth, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    painter.drawRect(edge.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(edge.adjusted(kFocusFrameWidth, kFocusFrameWidth, -kFocusFrameWidth - 1, -kFocusFrameWidth - 1));
}

bool openContextMenuByKey(QWidget& widget, const QKeyEvent& event)
{
    const bool menuKey = event.key() == Qt::Key_Menu && event.modifiers() == Qt::NoModifier;
    const bool shiftF10 = event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10)
        return false;
    const QPoint at = widget.rect().center();
    QContextMenuEvent opened(QContextMenuEvent::Keyboard, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &opened);
    return true;
}

QImage pictureDrawnBy(const QWidget& widget, const std::function<void(QPainter&)>& draw)
{
    QImage picture(widget.size() * widget.devicePixelRatioF(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(widget.devicePixelRatioF());
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

}  // namespace toolkit
