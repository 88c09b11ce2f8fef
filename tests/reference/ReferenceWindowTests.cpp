/*
 * Checks the theory and assignment windows against their designs, along with the about window and
 * the layout rule that shrinks a page window to a small screen. The page tests run once per
 * PageCase: the fixture creates the window, finds its parts by object name and so needs no
 * knowledge of the concrete class. ShowModal() blocks, so anything to be done while a window is up
 * is queued beforehand and runs inside its modal loop, which a click on the button then ends. The
 * layout rule is tested on plain rectangles, without a window.
 */
#include "reference/PageFit.h"
#include "reference/Task1.h"
#include "reference/Teorc1.h"
#include "reference/UAbout.h"
#include "tests/support/Answers.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The design of a page window and the picture it shows.
struct PageCase {
    const char* name;
    // A factory rather than a window, so that each test gets a new one without scroll or size left
    // over from another.
    std::function<std::unique_ptr<toolkit::TForm>()> create;
    QString caption;
    QSize clientSize;
    QRect scrollBox;
    // Position of the page inside its scrolled parent at the start; it may be negative, as the -3
    // of the theory page.
    QPoint pageAt;
    QSize pageSize;
};

// The parts every page window has, whichever its class.
struct PageParts {
    QPushButton* okButton;
    QScrollArea* scrollBox;
    toolkit::TImage* page;
};

// findChild() returns null for a name it does not find, so the fixture checks all three pointers
// before a test uses them.
PageParts partsOf(toolkit::TForm& window)
{
    return {window.findChild<QPushButton*>(QStringLiteral("OKButton")),
            window.findChild<QScrollArea*>(QStringLiteral("ScrollBox1")),
            window.findChild<toolkit::TImage*>(QStringLiteral("Image1"))};
}

// One showing: `whileShown` runs inside the modal loop, then OK closes it.
int showAnd(toolkit::TForm& window, QPushButton* ok, const std::function<void()>& whileShown)
{
    // A failed ASSERT inside whileShown returns only from that callback. The click still follows,
    // so the modal loop ends and the test does not hang.
    testing_support::answerWith([ok, whileShown](QDialog&) {
        whileShown();
        ok->click();
    });
    return window.ShowModal();
}

}  // namespace

class PageWindow : public testing::TestWithParam<PageCase> {
protected:
    void SetUp() override
    {
        window = GetParam().create();
        parts = partsOf(*window);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise use
        // a null part.
        ASSERT_TRUE(parts.okButton && parts.scrollBox && parts.page);
    }

    std::unique_ptr<toolkit::TForm> window;
    // Plain pointers to children owned by the window; they are valid only as long as `window` is.
    PageParts parts{};
};

TEST_P(PageWindow, ShowsItsPageAtTheDesignedPlaceAndSize)
{
    const PageCase& design = GetParam();
    EXPECT_EQ(window->windowTitle(), design.caption);
    EXPECT_EQ(window->size(), design.clientSize);
    EXPECT_EQ(parts.scrollBox->geometry(), design.scrollBox);
    EXPECT_EQ(parts.page->pos(), design.pageAt);
    ASSERT_NE(parts.page->picture(), nullptr);
    EXPECT_EQ(QSize(parts.page->picture()->width(), parts.page->picture()->height()), design.pageSize);
    // The control is as large as its picture, so the page appears unscaled.
    EXPECT_EQ(parts.page->size(), design.pageSize);
    EXPECT_EQ(parts.okButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(parts.okButton->isDefault());
}

TEST_P(PageWindow, ThePageTextEndsAboveTheBottomMarginOfItsPicture)
{
    // A page whose text runs longer than its picture is cut off there, and
    // the cut text would reach into the bottom margin.
    constexpr int kMargin = 24;
    const toolkit::Bitmap& picture = *parts.page->picture();
    int inked = 0;
    for (int y = picture.height() - kMargin; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += picture.pixel(x, y) != toolkit::clWhite;
    // Each pixel that is not white adds one to the sum. For the theory page, 2605 rows high, the
    // rows checked are 2581 to 2604.
    EXPECT_EQ(inked, 0);
}

TEST_P(PageWindow, TheOkButtonClosesWithModalResultOk)
{
    EXPECT_EQ(showAnd(*window, parts.okButton, [] {}), toolkit::mrOk);
}

TEST_P(PageWindow, KeepsItsScrollPositionFromOneShowingToTheNext)
{
    QScrollBar* bar = parts.scrollBox->verticalScrollBar();
    int end = 0;
    showAnd(*window, parts.okButton, [&] {
        // Read while the window is shown, when the layout has settled the range of the bar.
        end = bar->maximum();
        bar->setValue(end);
    });
    // The whole page can be scrolled through, down to its last row.
    EXPECT_EQ(end, parts.page->geometry().bottom() + 1 - parts.scrollBox->viewport()->height());

    // No scroll position is -1, so the value also reveals a callback that never ran.
    int seenOnSecondShowing = -1;
    showAnd(*window, parts.okButton, [&] { seenOnSecondShowing = bar->value(); });
    EXPECT_EQ(seenOnSecondShowing, end);
}

// Read as a document: the keys go to whichever control has the focus (the OK
// button at first) and scroll the page; the wheel moves it by lines of text.
TEST_P(PageWindow, ScrollsByLinesAndScreensWithTheKeysAndTheWheel)
{
    QScrollBar* bar = parts.scrollBox->verticalScrollBar();
    showAnd(*window, parts.okButton, [&] {
        bar->setValue(0);
        // Key events depend on the focus, and there is no focus widget until the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const auto press = [focused](Qt::Key key) { QTest::keyClick(focused, key); };
        // A full screen step can exceed what is left to scroll. The assignment page has 1050 rows
        // in a box of 545, so one step from 20 already stops at the end.
        const auto within = [bar](int value) { return std::clamp(value, 0, bar->maximum()); };
        press(Qt::Key_Down);
        EXPECT_EQ(bar->value(), 20);
        press(Qt::Key_PageDown);
        EXPECT_EQ(bar->value(), within(20 + bar->pageStep()));
        press(Qt::Key_Up);
        EXPECT_EQ(bar->value(), within(20 + bar->pageStep()) - 20);
        press(Qt::Key_End);
        EXPECT_EQ(bar->value(), bar->maximum());
        press(Qt::Key_PageUp);
        EXPECT_EQ(bar->value(), within(bar->maximum() - bar->pageStep()));
        press(Qt::Key_Home);
        EXPECT_EQ(bar->value(), 0);

        QWidget* viewport = parts.scrollBox->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        // An angle delta of -120 is one wheel notch towards the user. Home has just put the bar at
        // 0, so the three lines of 20 give exactly 60.
        QWheelEvent notch(at, viewport->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &notch);
        EXPECT_EQ(bar->value(), 3 * 20);
    });
}

// The OK button, which shows the focus, is the window's one Tab stop.
TEST_P(PageWindow, TabKeepsTheKeyboardOnTheOkButton)
{
    showAnd(*window, parts.okButton, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Establishes the starting point; without it the check after Tab could not tell staying
        // from arriving.
        ASSERT_EQ(QApplication::focusWidget(), parts.okButton);
        QTest::keyClick(parts.okButton, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), parts.okButton);
    });
}

TEST_P(PageWindow, ThePageFitsTheWidthOfItsScrollBox)
{
    // Asked inside the modal loop because isVisible() is false for every child of a hidden window,
    // and the test would pass whatever the width.
    showAnd(*window, parts.okButton, [&] { EXPECT_FALSE(parts.scrollBox->horizontalScrollBar()->isVisible()); });
}

// A screen too small for the design (a full-HD screen at 200 %): the window
// fits the room, its button stays inside it below the scroll box, and the
// whole page can still be scrolled through; with room enough again it is
// back at its design.
TEST_P(PageWindow, FitsARoomSmallerThanItsDesignAndStillScrollsThroughItsPage)
{
    const PageCase& design = GetParam();
    // Built while the window still has its design size, which the second fitInto() is expected to
    // bring back.
    const reference::PageFit fit(*window, *parts.scrollBox, *parts.okButton);
    const QSize room(960, 510);
    fit.fitInto(room);
    // Each dimension shrinks only if it exceeds the room: the theory window of 678 x 575 becomes
    // 678 x 510.
    EXPECT_EQ(window->size(), design.clientSize.boundedTo(room));
    const QRect client(QPoint(0, 0), window->size());
    EXPECT_TRUE(client.contains(parts.okButton->geometry()));
    EXPECT_LT(parts.scrollBox->geometry().bottom(), parts.okButton->y());
    QScrollBar* bar = parts.scrollBox->verticalScrollBar();
    showAnd(*window, parts.okButton, [&] {
        bar->setValue(bar->maximum());
        // Even in the shrunken box, the far end of the bar brings the last row of the page to the
        // bottom of the viewport.
        EXPECT_EQ(bar->value(), parts.page->geometry().bottom() + 1 - parts.scrollBox->viewport()->height());
    });

    fit.fitInto(QSize(2000, 2000));
    EXPECT_EQ(window->size(), design.clientSize);
    EXPECT_EQ(parts.scrollBox->geometry(), design.scrollBox);
}

INSTANTIATE_TEST_SUITE_P(
    TheoryAndAssignment, PageWindow,
    testing::Values(PageCase{"Theory", [] { return std::make_unique<TTeorybox>(); }, QStringLiteral("Теория"),
                             QSize(678, 575), QRect(8, 24, 670, 517), QPoint(8, -3), QSize(641, 2605)},
                    PageCase{"Assignment", [] { return std::make_unique<TTaskBox>(); }, QStringLiteral("Задание"),
                             QSize(735, 585), QRect(17, 0, 702, 545), QPoint(27, 0), QSize(641, 1050)}),
    [](const testing::TestParamInfo<PageCase>& page) { return std::string(page.param.name); });

TEST(AboutWindow, NamesTheCoursesWithTheBlanksOfItsDesign)
{
    TAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(about.size(), QSize(422, 248));
    EXPECT_EQ(about.Label1->text(),
              QStringLiteral("Пакет программ является электронным учебником, предназначенным для изучения дисциплин:"));
    // The blanks are part of the design: 6 indent the first line and 34 separate the two halves of
    // the name.
    EXPECT_EQ(about.Label2->text(), QString(6, QLatin1Char(' ')) +
                                        QStringLiteral("Электронные устройства регистрации") +
                                        QString(34, QLatin1Char(' ')) + QStringLiteral("и отображения информации"));
    EXPECT_TRUE(about.Label2->wordWrap());
    EXPECT_EQ(about.Label5->text(), QStringLiteral("Системы отображения информации"));
}

TEST(AboutWindow, ItsButtonClosesWithModalResultOk)
{
    TAbout about;
    // The answer is queued before ShowModal(), which returns only after this click.
    testing_support::answerWith([&](QDialog&) { QTest::mouseClick(about.Button1, Qt::LeftButton); });
    EXPECT_EQ(about.ShowModal(), toolkit::mrOk);
}

TEST(AboutWindow, ItsBlanksBreakTheFirstCourseNameIntoTwoIndentedLines)
{
    TAbout about;
    // The window is never shown here, so style and font have to be applied explicitly before the
    // text is measured for wrapping.
    about.Label2->ensurePolished();
    const QStringList lines = about.Label2->wrappedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        lines.at(0).startsWith(QString(6, QLatin1Char(' ')) + QStringLiteral("Электронные устройства регистрации")));
    EXPECT_TRUE(lines.at(1).startsWith(QLatin1Char(' ')));
    EXPECT_EQ(lines.at(1).trimmed(), QStringLiteral("и отображения информации"));
}

// The rule of the fit, on the design of the assignment window.
TEST(PageLayoutFit, GivesUpOnlyWhatLiesOutsideTheRoomAndAllOfItFromTheScrollBox)
{
    // Client size, scroll box and the top left corner of the button, in that order.
    const reference::PageLayout design{QSize(735, 585), QRect(17, 0, 702, 545), QPoint(295, 556)};
    // What is missing in height comes off the box and lifts the button: a room of 505 lacks 80, so
    // 545 becomes 465 and 556 becomes 476. What is missing in width moves the button by half: 100
    // less takes it from 295 to 245. In the last case the box can give up only 582 x 425, which
    // leaves a client of 153 x 160, larger than the room.
    const struct {
        const char* name;
        QSize room;
        reference::PageLayout fitted;
    } cases[] = {
        {"room enough", QSize(735, 585), design},
        {"too low", QSize(1000, 505), {QSize(735, 505), QRect(17, 0, 702, 465), QPoint(295, 476)}},
        {"too narrow and too low", QSize(635, 485), {QSize(635, 485), QRect(17, 0, 602, 445), QPoint(245, 456)}},
        // The scroll box keeps 120 x 120 however small the room.
        {"far too small", QSize(10, 10), {QSize(153, 160), QRect(17, 0, 120, 120), QPoint(4, 131)}},
    };
    for (const auto& [name, room, fitted] : cases) {
        // Adds the case name to any failure below, since all cases share the same three checks.
        SCOPED_TRACE(name);
        const reference::PageLayout layout = reference::fitPageLayout(design, room);
        EXPECT_EQ(layout.client, fitted.client);
        EXPECT_EQ(layout.scrollBox, fitted.scrollBox);
        EXPECT_EQ(layout.button, fitted.button);
    }
}
