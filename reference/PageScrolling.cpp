#include "PageScrolling.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

namespace reference {

namespace {

// One line of the pages' 16-pixel text with its leading; a wheel notch moves
// three of them.
constexpr int kLineHeight = 20;

}  // namespace

void scrollPageLikeADocument(QWidget& window, QScrollArea& box)
{
    QScrollBar* bar = box.verticalScrollBar();
    bar->setSingleStep(kLineHeight);
    box.horizontalScrollBar()->setSingleStep(kLineHeight);
    // Shortcuts of the window, so the keys scroll whichever control has the
    // focus (the OK button would take the arrows for moving between controls).
    const struct {
        Qt::Key key;
        QAbstractSlider::SliderAction action;
    } keys[] = {
        {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},   {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub}, {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},     {Qt::Key_End, QAbstractSlider::SliderToMaximum},
    };
    for (const auto& [key, action] : keys)
        QObject::connect(new QShortcut(QKeySequence(key), &window), &QShortcut::activated, bar,
                         [bar, action = action] { bar->triggerAction(action); });
}

}  // namespace reference
