// The oscilloscope window on the workbench: how it is opened and kept, that
// what it draws is the traced row's, and its readouts, files and copies.
#include "OscilloscopeFixture.h"

#include <QMenuBar>

#include <gtest/gtest.h>

using namespace oscilloscope_tests;

namespace {

constexpr int kRow = 120;

// "Измерения" comes after every menu the workbench had, and both ways in
// show the one window, beside the workbench rather than over it.
TEST_F(Oscilloscope, OpensFromItsMenuAndFromTheTraceViewAsAWindowOfItsOwn)
{
    const QList<QAction*> bar = window.MainMenu1->actions();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.last()->text(), QStringLiteral("&Измерения"));
    EXPECT_EQ(bar.at(bar.size() - 2), window.Aboutt);
    EXPECT_EQ(window.Measurements->actions(), QList<QAction*>{window.OscilloscopeItem});
    EXPECT_EQ(window.OscilloscopeItem->text(), QStringLiteral("&Осциллограф"));

    EXPECT_TRUE(scope().isHidden());
    openScope();
    EXPECT_EQ(scope().windowTitle(), QStringLiteral("Осциллограф"));
    EXPECT_TRUE(scope().isWindow());
    EXPECT_FALSE(scope().isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(scope().minimumSize(), scope().maximumSize()) << "the window cannot be resized";
    scope().resize(900, 640);
    EXPECT_EQ(scope().size(), QSize(900, 640));

    // Closed, it is only hidden, and keeps its choices for the next showing.
    scope().Lines525->setChecked(true);
    scope().RowCountBox->setCurrentIndex(3);
    scope().close();
    EXPECT_TRUE(scope().isHidden());
    ASSERT_TRUE(choose(*window.Image5, QStringLiteral("Осциллограф")));
    EXPECT_TRUE(scope().isVisible());
    EXPECT_TRUE(scope().Lines525->isChecked());
    EXPECT_EQ(scope().RowCountBox->currentText(), QStringLiteral("7"));
    EXPECT_EQ(scope().size(), QSize(900, 640));
}

// Closing the workbench ends the program while the oscilloscope is open.
TEST_F(Oscilloscope, DoesNotKeepTheProgramRunning)
{
    openScope();
    EXPECT_FALSE(scope().testAttribute(Qt::WA_QuitOnClose));
}

}  // namespace
