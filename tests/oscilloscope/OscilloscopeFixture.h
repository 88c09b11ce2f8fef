#pragma once

#include "oscilloscope/OscilloscopeWindow.h"
#include "tests/signal/WorkbenchFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace oscilloscope_tests {

using oscilloscope::Curve;
using oscilloscope::ScopePoint;
using signal_tests::Bitmap;
using signal_tests::TColor;

// The workbench in picture mode with the program's oscilloscope, opened
// from the menu "Измерения" once a picture is there.
class Oscilloscope : public signal_tests::Workbench {
public:
    void SetUp() override
    {
        ::Oscilloscope = new TOscilloscope;
        Workbench::SetUp();
    }
    void TearDown() override
    {
        delete ::Oscilloscope;
        ::Oscilloscope = nullptr;
    }

    TOscilloscope& scope() { return *::Oscilloscope; }

    void openScope()
    {
        window.OscilloscopeItem->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope()));
    }

    // Moves the pointer over a widget to a point, and clicks there.
    static void moveTo(QWidget& widget, QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }
    static void clickAt(QWidget& widget, QPointF at)
    {
        moveTo(widget, at);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&widget, &release);
    }
};

// The menu a right click over a widget brings up, or nullptr.
inline QMenu* contextMenuOf(QWidget& widget)
{
    const QPoint at(widget.width() / 2, widget.height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Chooses an item of a widget's context menu by its text; false if it has none.
inline bool choose(QWidget& widget, const QString& item)
{
    QMenu* menu = contextMenuOf(widget);
    if (!menu)
        return false;
    for (QAction* action : menu->actions())
        if (action->text() == item) {
            menu->close();
            action->trigger();
            return true;
        }
    menu->close();
    return false;
}

}  // namespace oscilloscope_tests
