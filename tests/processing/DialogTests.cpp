// The region dialogs: their values after construction, the parameter
// handlers, and showing them modally as the student does.
#include "processing/Dialogc1.h"
#include "processing/Dialogc2.h"
#include "processing/Dialogc2F.h"
#include "processing/Dialogc6.h"
#include "processing/Dialogc8.h"

#include "tests/support/Answers.h"
#include "toolkit/Form.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace processing;

namespace {

// --- After construction.

struct Construction {
    // Names the case both in failure output and as the suffix of the test's own name, where
    // GoogleTest takes only letters, digits and underscores and wants each name once per suite.
    const char* name;
    // A factory and not a dialog: the table is built when the tests are registered, while a widget
    // can only be made once the application object exists, so each test creates its own.
    std::function<std::unique_ptr<TRegionDialog>()> create;
    int clientHeight;
    int startRowMaximum;
    int startElementMaximum;
    int buttonsTop;
    int parameterMinimum;
    int parameterMaximum;
    int parameterPosition;
    const char* parameterCaption;
    const char* parameterText;
    // Reads the value the dialog keeps for ScrollBar5. Each dialog class holds it in a member of
    // its own, which the base class cannot name.
    std::function<int(const TRegionDialog&)> parameter;
    int parameterValue;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Construction& construction, std::ostream* out) { *out << construction.name; }

template <typename Dialog>
std::function<std::unique_ptr<TRegionDialog>()> creating()
{
    return [] { return std::make_unique<Dialog>(); };
}

// Wraps a member pointer as a reader that works through the base class. The cast is unchecked, so
// a row must pair it with creating() for the same class.
template <typename Dialog, typename Member>
std::function<int(const TRegionDialog&)> member(Member Dialog::*field)
{
    return [field](const TRegionDialog& dialog) { return static_cast<const Dialog&>(dialog).*field; };
}

class DialogAfterConstruction : public testing::TestWithParam<Construction> {};

TEST_P(DialogAfterConstruction, HoldsTheWholePictureAndTheFirstParameter)
{
    const Construction& expected = GetParam();
    const std::unique_ptr<TRegionDialog> dialog = expected.create();

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog->size(), QSize(448, expected.clientHeight));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->FirstRow, 0);
    EXPECT_EQ(dialog->LastRow, 551);
    EXPECT_EQ(dialog->FirstElement, 0);
    EXPECT_EQ(dialog->LastElement, 720);
    EXPECT_EQ(dialog->Label2->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->Label3->text(), QStringLiteral("551"));
    EXPECT_EQ(dialog->Label4->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->Label5->text(), QStringLiteral("720"));
    // The start bars differ between dialogs: four rows stop at 480 and 640, but TDialoga8 runs to
    // 551 and 720, as far as the end bars.
    EXPECT_EQ(dialog->ScrollBar1->maximum(), expected.startRowMaximum);
    EXPECT_EQ(dialog->ScrollBar2->maximum(), 551);
    EXPECT_EQ(dialog->ScrollBar3->maximum(), expected.startElementMaximum);
    EXPECT_EQ(dialog->ScrollBar4->maximum(), 720);
    EXPECT_EQ(dialog->ScrollBar5->minimum(), expected.parameterMinimum);
    EXPECT_EQ(dialog->ScrollBar5->maximum(), expected.parameterMaximum);
    EXPECT_EQ(dialog->ScrollBar5->position(), expected.parameterPosition);
    EXPECT_EQ(dialog->Label11->text(), QString::fromUtf8(expected.parameterCaption));
    EXPECT_EQ(dialog->Label10->text(), QString::fromUtf8(expected.parameterText));
    // The stored value need not be the bar position or the label text: TDialoga2 stores 2 and
    // shows "0.02", and TDialoga2F stores 5 for position 2.
    EXPECT_EQ(expected.parameter(*dialog), expected.parameterValue);
    EXPECT_EQ(dialog->OKBtn->geometry(), QRect(95, expected.buttonsTop, 75, 25));
    EXPECT_EQ(dialog->CancelBtn->geometry(), QRect(287, expected.buttonsTop, 75, 25));
    EXPECT_TRUE(dialog->OKBtn->isDefault());
    for (toolkit::TScrollBar* bar :
         {dialog->ScrollBar1, dialog->ScrollBar2, dialog->ScrollBar3, dialog->ScrollBar4, dialog->ScrollBar5}) {
        EXPECT_EQ(bar->orientation(), Qt::Horizontal);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 1);
    }
}

// The values follow the field order of Construction. The last two numbers tie position to
// parameter: in TDialoga2F position 2 gives 2 * 2 + 1 = 5, in TDialoga8 position 8 gives 2 to the
// 8th, 256.
INSTANTIATE_TEST_SUITE_P(
    Family, DialogAfterConstruction,
    testing::Values(Construction{"TDialoga6", creating<TDialoga6>(), 252, 480, 640, 220, 1, 400, 100, "Гамма", "1",
                                 member(&TDialoga6::GammaPercent), 100},
                    Construction{"TDialoga1", creating<TDialoga1>(), 302, 480, 640, 268, 0, 255, 1,
                                 "Начало динамического диапазона", "1", member(&TDialoga1::DynamicRangeStart), 1},
                    Construction{"TDialoga2", creating<TDialoga2>(), 251, 480, 640, 216, 1, 200, 2,
                                 "Коэффициент подчеркивания границ", "0.02", member(&TDialoga2::EmphasisPercent), 2},
                    Construction{"TDialoga2F", creating<TDialoga2F>(), 248, 480, 640, 214, 0, 4, 2,
                                 "Число отсчетов в крестообразном окне", "5", member(&TDialoga2F::WindowSize), 5},
                    Construction{"TDialoga8", creating<TDialoga8>(), 249, 551, 720, 214, 1, 8, 8,
                                 "Число уровней квантования", "256", member(&TDialoga8::LevelCount), 256}),
    [](const testing::TestParamInfo<Construction>& construction) { return std::string(construction.param.name); });

TEST(TDialoga1, HasItsSecondParameterLineAndTheOthersDoNot)
{
    TDialoga1 contrast;
    EXPECT_EQ(contrast.DynamicRangeEnd, 255);
    EXPECT_EQ(contrast.Label12->text(), QStringLiteral("255"));
    EXPECT_EQ(contrast.Label13->text(), QStringLiteral("Конец динамического диапазона"));
    EXPECT_EQ(contrast.ScrollBar6->position(), 255);
    // isHidden() and not isVisible(): the dialog is never shown here, so isVisible() would be
    // false for every control, while isHidden() tells apart those hidden on purpose.
    EXPECT_FALSE(contrast.ScrollBar6->isHidden());
    TDialoga6 gamma;
    EXPECT_TRUE(gamma.ScrollBar6->isHidden());
    EXPECT_TRUE(gamma.Label12->isHidden());
    EXPECT_TRUE(gamma.Label13->isHidden());
}

// --- The parameter handlers.

TEST(ParameterHandlers, HundredthsShowInTheShortestDecimalForm)
{
    TDialoga6 gamma;
    // The bar starts at 100, and each position differs from the one before it, so every step is a
    // real change and no check can pass on text left from construction. That is why 100 comes
    // last. Only the first element names std::pair; the plain braces after it take its type.
    for (const auto& [position, text] : {std::pair{150, "1.5"}, {2, "0.02"}, {400, "4"}, {1, "0.01"}, {100, "1"}}) {
        gamma.ScrollBar5->setPosition(position);
        // The member stays a whole number of hundredths; only the label shows the quotient, 150 as
        // "1.5" and 400 as "4" with no trailing zeros.
        EXPECT_EQ(gamma.GammaPercent, position);
        EXPECT_EQ(gamma.Label10->text(), QString::fromUtf8(text));
    }
    TDialoga2 emphasis;
    emphasis.ScrollBar5->setPosition(75);
    EXPECT_EQ(emphasis.EmphasisPercent, 75);
    EXPECT_EQ(emphasis.Label10->text(), QStringLiteral("0.75"));
}

TEST(ParameterHandlers, HundredthsUseTheUsersDecimalSeparator)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    const QLocale before;
    // Must come before the dialog is created, since the label checked below is written during
    // construction.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TDialoga2 emphasis;
    EXPECT_EQ(emphasis.Label10->text(), QStringLiteral("0,02"));
    // The default locale belongs to the whole process; left Russian, it would turn the "0.02"
    // other tests expect into "0,02". The check above is an EXPECT, so this line is reached even
    // when it fails.
    QLocale::setDefault(before);
}

struct RangeCase {
    int start;
    int end;
    int bar;  // 5 moves the start, 6 the end
    // The position asked for, which may reach or cross the other end; the two fields below hold
    // what the dialog settles on.
    int moveTo;
    int expectedStart;
    int expectedEnd;
};

class TDialoga1Range : public testing::TestWithParam<RangeCase> {};

// The range keeps at least one step between its ends: a move that would close it stops next to the
// other end, which itself stays put. With 100..120, asking the start for 130 gives 119, and asking
// the end for 90 gives 101.
TEST_P(TDialoga1Range, KeepsTheStartBelowTheEnd)
{
    const RangeCase c = GetParam();
    TDialoga1 dialog;
    // Order the moves so that the first one is never refused.
    if (c.start < dialog.DynamicRangeStart) {
        // Taken only by the case starting at 0, as a new dialog holds 1..255. For 100..120 the
        // other branch first brings the end down to 120, still above 1, then raises the start to
        // 100.
        dialog.ScrollBar5->setPosition(c.start);
        dialog.ScrollBar6->setPosition(c.end);
    } else {
        dialog.ScrollBar6->setPosition(c.end);
        dialog.ScrollBar5->setPosition(c.start);
    }
    // ASSERT, so that a set-up that did not take ends the case here and the checks below judge the
    // last move alone.
    ASSERT_EQ(dialog.DynamicRangeStart, c.start);
    ASSERT_EQ(dialog.DynamicRangeEnd, c.end);

    (c.bar == 5 ? dialog.ScrollBar5 : dialog.ScrollBar6)->setPosition(c.moveTo);
    EXPECT_EQ(dialog.DynamicRangeStart, c.expectedStart);
    EXPECT_EQ(dialog.DynamicRangeEnd, c.expectedEnd);
    // The bar must be put back as well as the value: after a request for 130 it has to stand at
    // 119, or bar and label would disagree.
    EXPECT_EQ(dialog.ScrollBar5->position(), c.expectedStart);
    EXPECT_EQ(dialog.ScrollBar6->position(), c.expectedEnd);
    EXPECT_EQ(dialog.Label10->text(), QString::number(c.expectedStart));
    EXPECT_EQ(dialog.Label12->text(), QString::number(c.expectedEnd));
}

// The first four cases reach or cross the other end and are held one step from it; the last two
// stay clear of it and land exactly where asked.
INSTANTIATE_TEST_SUITE_P(Cases, TDialoga1Range,
                         testing::Values(RangeCase{1, 255, 5, 255, 254, 255}, RangeCase{0, 255, 6, 0, 0, 1},
                                         RangeCase{100, 120, 6, 90, 100, 101}, RangeCase{100, 120, 5, 130, 119, 120},
                                         RangeCase{100, 120, 5, 50, 50, 120}, RangeCase{100, 120, 6, 200, 100, 200}));

// The position is the length of one arm of the window and the added one is its centre, so 3 gives
// 7 and the size is odd at every position. The starting position, 2, comes last so that each step
// is a change.
TEST(ParameterHandlers, WindowSizeIsTwicePositionPlusOne)
{
    TDialoga2F median;
    for (const auto& [position, windowSize] : {std::pair{0, 1}, {1, 3}, {3, 7}, {4, 9}, {2, 5}}) {
        median.ScrollBar5->setPosition(position);
        EXPECT_EQ(median.WindowSize, windowSize);
        EXPECT_EQ(median.Label10->text(), QString::number(windowSize));
    }
}

// The count is 2 to the power of the position: 5 gives 32 and 8 gives 256. As above, the starting
// position, 8, is tried last.
TEST(ParameterHandlers, LevelCountDoublesPositionTimes)
{
    TDialoga8 quantization;
    for (const auto& [position, levelCount] : {std::pair{1, 2}, {2, 4}, {5, 32}, {7, 128}, {8, 256}}) {
        quantization.ScrollBar5->setPosition(position);
        EXPECT_EQ(quantization.LevelCount, levelCount);
        EXPECT_EQ(quantization.Label10->text(), QString::number(levelCount));
    }
}

// Unlike the range in TDialoga1, the region is not held in order: rows 300..100 and elements
// 720..10 come back from region() as set. TDialoga8 suits this because its start bar reaches 720,
// where the other dialogs stop at 640.
TEST(RegionHandlers, AcceptAStartBeyondTheEnd)
{
    TDialoga8 dialog;
    dialog.ScrollBar2->setPosition(100);
    dialog.ScrollBar1->setPosition(300);
    dialog.ScrollBar4->setPosition(10);
    dialog.ScrollBar3->setPosition(720);
    EXPECT_EQ(dialog.region().FirstRow, 300);
    EXPECT_EQ(dialog.region().LastRow, 100);
    EXPECT_EQ(dialog.region().FirstElement, 720);
    EXPECT_EQ(dialog.region().LastElement, 10);
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("300"));
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.Label4->text(), QStringLiteral("720"));
    EXPECT_EQ(dialog.Label5->text(), QStringLiteral("10"));
}

// --- Shown modally.

TEST(ShownModally, CancelKeepsTheMovedValuesAndTheNextShowingShowsThem)
{
    TDialoga2F dialog;
    // The answer has to be in place before ShowModal, which does not return until the dialog is
    // closed.
    testing_support::answerWith([](QDialog& shown) {
        // The cast to a reference throws if some other dialog is the one shown.
        auto& median = dynamic_cast<TDialoga2F&>(shown);
        median.ScrollBar1->setValue(40);
        median.ScrollBar5->setValue(3);
        median.CancelBtn->click();
    });
    EXPECT_EQ(dialog.ShowModal(), toolkit::mrCancel);
    // Cancel undoes nothing: the moves are already in the members, so only the modal result tells
    // a caller that the user declined. Position 3 gives the window size 7.
    EXPECT_EQ(dialog.FirstRow, 40);
    EXPECT_EQ(dialog.WindowSize, 7);

    testing_support::answerWith([](QDialog& shown) {
        auto& median = dynamic_cast<TDialoga2F&>(shown);
        EXPECT_EQ(median.ScrollBar1->position(), 40);
        EXPECT_EQ(median.Label2->text(), QStringLiteral("40"));
        EXPECT_EQ(median.ScrollBar5->position(), 3);
        EXPECT_EQ(median.Label10->text(), QStringLiteral("7"));
        median.OKBtn->click();
    });
    EXPECT_EQ(dialog.ShowModal(), toolkit::mrOk);
    EXPECT_EQ(dialog.WindowSize, 7);
}

TEST(ShownModally, EnterIsOkAndEscapeIsCancel)
{
    TDialoga6 dialog;
    // The key goes to the dialog itself, not to a button, so what is tested is the dialog's own
    // handling: Return presses the default button, Escape rejects.
    testing_support::answerWith([](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_Return); });
    EXPECT_EQ(dialog.ShowModal(), toolkit::mrOk);
    testing_support::answerWith([](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    EXPECT_EQ(dialog.ShowModal(), toolkit::mrCancel);
}

TEST(ShownModally, TabGoesFromOkToCancelAndThenThroughTheBars)
{
    TDialoga1 dialog;
    std::vector<QWidget*> visited;
    testing_support::answerWith([&visited](QDialog& shown) {
        auto& contrast = dynamic_cast<TDialoga1&>(shown);
        shown.activateWindow();
        // Until the window is active the application may have no focus widget, and the loop below
        // would record and send keys to null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        contrast.OKBtn->setFocus();
        // Eight turns for two buttons and six bars. The focus is recorded before each Tab, so OK
        // is the first entry and the place the eighth Tab leads to is not recorded.
        for (int i = 0; i < 8; ++i) {
            visited.push_back(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        contrast.OKBtn->click();
    });
    dialog.ShowModal();
    // TDialoga1 is used because its ScrollBar6 is not hidden; Tab passes over hidden controls. The
    // pointers can be compared since the dialog shown is this same object.
    const std::vector<QWidget*> expected{dialog.OKBtn,      dialog.CancelBtn,  dialog.ScrollBar1, dialog.ScrollBar2,
                                         dialog.ScrollBar3, dialog.ScrollBar4, dialog.ScrollBar5, dialog.ScrollBar6};
    EXPECT_EQ(visited, expected);
}

// The keyboard focus of each dialog as the student meets it: on OK when it
// first opens, on whatever control last had it when it opens again.
struct FocusCase {
    const char* name;
    std::function<std::unique_ptr<TRegionDialog>()> create;
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

class DialogFocus : public testing::TestWithParam<FocusCase> {};

// Makes the shown dialog the active window, so keys go where its focus is.
void activate(QDialog& shown)
{
    shown.activateWindow();
    // ASSERT returns from this function only, which is why it must return void; the failure is
    // still recorded against the test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
}

// The design name of the control with the keyboard focus, for readable failures.
std::string focusedControl()
{
    const QWidget* focused = QApplication::focusWidget();
    // With no focus widget this gives a text that matches no control, so the comparison fails
    // readably instead of following a null pointer.
    return focused ? focused->objectName().toStdString() : "(none)";
}

std::vector<int> barPositions(const TRegionDialog& dialog)
{
    std::vector<int> positions;
    // The search takes in hidden bars too, and its order stays the same while the children do, so
    // two results can be compared entry by entry.
    for (const toolkit::TScrollBar* bar : dialog.findChildren<toolkit::TScrollBar*>())
        positions.push_back(bar->position());
    return positions;
}

TEST_P(DialogFocus, FirstOpensOnOkAndLaterOnTheControlLeftWithTheFocus)
{
    const std::unique_ptr<TRegionDialog> dialog = GetParam().create();
    const std::vector<int> before = barPositions(*dialog);
    std::string focusOnFirstShowing;
    testing_support::answerWith([&](QDialog& shown) {
        activate(shown);
        focusOnFirstShowing = focusedControl();
        // Sent to the window, which passes it to the focused control. Had a bar the focus, Right
        // would move it one step and the comparison with the earlier positions would show it.
        QTest::keyClick(shown.windowHandle(), Qt::Key_Right);  // to whichever control has the focus
        // Moves the focus off the buttons, so that the second showing can tell a remembered focus
        // from a fresh start on OK.
        dialog->ScrollBar3->setFocus(Qt::TabFocusReason);
        // Closed with a key, not a click on a button, which would take the focus.
        QTest::keyClick(shown.windowHandle(), Qt::Key_Escape);
    });
    dialog->ShowModal();
    EXPECT_EQ(focusOnFirstShowing, "OKBtn");
    EXPECT_EQ(barPositions(*dialog), before);

    std::string focusOnSecondShowing;
    testing_support::answerWith([&](QDialog& shown) {
        activate(shown);
        // Read before the click on OK, and with no setFocus in this answer, so it reports what the
        // dialog itself restored.
        focusOnSecondShowing = focusedControl();
        dialog->OKBtn->click();
    });
    dialog->ShowModal();
    EXPECT_EQ(focusOnSecondShowing, "ScrollBar3");
}

INSTANTIATE_TEST_SUITE_P(Family, DialogFocus,
                         testing::Values(FocusCase{"TDialoga6", creating<TDialoga6>()},
                                         FocusCase{"TDialoga1", creating<TDialoga1>()},
                                         FocusCase{"TDialoga2", creating<TDialoga2>()},
                                         FocusCase{"TDialoga2F", creating<TDialoga2F>()},
                                         FocusCase{"TDialoga8", creating<TDialoga8>()}),
                         [](const testing::TestParamInfo<FocusCase>& c) { return std::string(c.param.name); });

}  // namespace
