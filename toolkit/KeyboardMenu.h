#pragma once

#include <QImage>

#include <functional>

class QKeyEvent;
class QPainter;
class QWidget;

// What a view whose context menu the keyboard opens does: a frame along its
// edge while it has the focus, and the menu on the Menu key or Shift+F10.
namespace toolkit {

// The frame along the widget's edge: the colour of the style's focus frames,
// and a white line inside it, so that it shows on a picture of any colour.
// The style's own frame would tint the whole picture. As the style's, it is
// drawn once the keyboard has moved the focus, not for the focus a window
// gives its first control.
void drawKeyboardFocusFrame(QPainter& painter, const QWidget& widget);

// The Menu key or Shift+F10 bring up the widget's context menu at its middle,
// as a right click there would; false for any other key, which the widget
// handles as before.
bool openContextMenuByKey(QWidget& widget, const QKeyEvent& event);

// What a draw function paints of a widget, on a picture of its size at the
// screen's pixel ratio: the view's copy, without the focus frame.
QImage pictureDrawnBy(const QWidget& widget, const std::function<void(QPainter&)>& draw);

}  // namespace toolkit
