#include "ScrollBar.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWheelEvent>

namespace toolkit {
namespace {

// The focus frame lies this far inside the thumb's edge.
constexpr int kFocusInset = 2;

TScrollCode codeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    default: return scTrack;
    }
}

}  // namespace

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(parent)
{
    setSingleStep(1);
    setPageStep(1);
    // Qt's scroll bars never take the focus; these do, on a click or Tab, so
    // that the arrow, page and Home/End keys reach them.
    setFocusPolicy(Qt::StrongFocus);
    // Qt announces an action before it stores the position it leads to: the
    // moment the scroll handler is meant to run in.
    connect(this, &QAbstractSlider::actionTriggered, this, &TScrollBar::actionStarted);
    connect(this, &QAbstractSlider::valueChanged, this, &TScrollBar::change);
}

void TScrollBar::actionStarted(int action)
{
    if (action == QAbstractSlider::SliderNoAction)
        return;
    gestureOpen_ = true;
    emit scroll(codeOf(action), sliderPosition());
}

void TScrollBar::endGesture()
{
    if (!gestureOpen_)
        return;
    gestureOpen_ = false;
    emit scroll(scEndScroll, value());
}

void TScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool dragged = isSliderDown();
    QScrollBar::mouseReleaseEvent(event);
    if (dragged) {
        emit scroll(scPosition, value());
        gestureOpen_ = true;  // a thumb pressed and let go unmoved ends a gesture too
    }
    endGesture();
}

void TScrollBar::keyPressEvent(QKeyEvent* event)
{
    // Qt turns a scroll bar's keys round for its vertical use, which would
    // make Left increase a horizontal bar; the arrow keys follow the arrows.
    const bool horizontalArrow =
        orientation() == Qt::Horizontal && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right);
    if (horizontalArrow)
        triggerAction(event->key() == Qt::Key_Left ? SliderSingleStepSub : SliderSingleStepAdd);
    else
        QScrollBar::keyPressEvent(event);
    endGesture();
}

void TScrollBar::wheelEvent(QWheelEvent* event)
{
    QScrollBar::wheelEvent(event);
    endGesture();
}

void TScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    // Qt's styles draw no focus on a scroll bar, whose own never takes it;
    // this one shows it as the buttons do, with the focus frame, round the
    // thumb that the keys move.
    QStyleOptionSlider bar;
    initStyleOption(&bar);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()
                     ->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, this)
                     .adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset);
    QStylePainter(this).drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void TScrollBar::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's entries are gestures as well. "Scroll here" stores its
    // position without announcing an action; it is told by the closing
    // notification alone.
    const int before = value();
    QScrollBar::contextMenuEvent(event);
    if (value() != before)
        gestureOpen_ = true;
    endGesture();
}

}  // namespace toolkit
