/*
 * Paints the button as Qt does, then, while it has the focus, draws the style's focus frame on
 * top.
 */
#include "Button.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace toolkit {

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

void TButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionButton button;
    initStyleOption(&button);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The rectangle is worked out from the button's option, which carries the caption and icon;
    // the focus option has neither.
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
    QStylePainter(this).drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

}  // namespace toolkit
