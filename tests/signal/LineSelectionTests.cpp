/*
 * Checks how choosing a row in the line selector marks that row in the pictures, saves its colours
 * and offers a signal button. The first group calls select() and then looks at the pixels, the
 * saved planes and the window's fields; the second sends real mouse, wheel, key and menu events to
 * the scroll bar and records its notifications. Both rest on one rule: the colours of a row are
 * saved before the black line covers it, and they are put back when the marker moves on. The
 * gesture tests add that the marker follows the closing notification, so it ends on the bar's
 * final position.
 */
#include "WorkbenchFixture.h"

#include "tests/support/ScrollBarParts.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <set>

using namespace signal_tests;

namespace {

constexpr TColor kOutside = 0x00FFFFFF;  // a saved colour read outside a picture

class LineSelection : public Workbench {
public:
    // Every pixel equals the one before, except row `row` black in columns 6..719.
    static void expectMarkedOnly(const Bitmap& now, const Bitmap& before, int row)
    {
        // The sizes come first, since the loop below would otherwise read one picture with the
        // bounds of the other.
        ASSERT_EQ(now.width(), before.width());
        ASSERT_EQ(now.height(), before.height());
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                // Columns 0 to 5 stay as they were. If the row lies outside the picture, no pixel
                // counts as marked and the whole picture has to be unchanged.
                const bool marked = y == row && x >= 6 && x <= 719;
                ASSERT_EQ(now.pixel(x, y), marked ? toolkit::clBlack : before.pixel(x, y)) << x << "," << y;
            }
    }

    // Planes first..first+2 hold, for every column of the row, the colour given.
    void expectSaved(int firstPlane, int row, const std::function<TColor(int column)>& colourOf)
    {
        // All 720 columns are checked even for a narrower picture, because the columns beyond its
        // edge are saved as well.
        for (int column = 0; column < 720; ++column) {
            const TColor colour = colourOf(column);
            ASSERT_EQ(window.Planes.entry(firstPlane, column, row), toolkit::redOf(colour)) << column;
            ASSERT_EQ(window.Planes.entry(firstPlane + 1, column, row), toolkit::greenOf(colour)) << column;
            ASSERT_EQ(window.Planes.entry(firstPlane + 2, column, row), toolkit::blueOf(colour)) << column;
        }
    }

    // The chosen row is kept in three fields and shown in a label; after a finished selection all
    // four must agree.
    void expectSelectionOf(int row)
    {
        EXPECT_EQ(window.LinePosition, row);
        EXPECT_EQ(window.SelectedRow, row);
        EXPECT_EQ(window.MarkedRow, row);
        EXPECT_EQ(window.Label9->text(), QString::number(row));
    }
};

}  // namespace

TEST_F(LineSelection, TheFirstAfterOpeningSavesAndMarksTheRowAndOffersTheInputSignal)
{
    const Bitmap picture = tellTalePicture(720, 551);
    openPicture(picture);
    select(300);

    expectSelectionOf(300);
    expectMarkedOnly(source(), picture, 300);
    // The planes hold the picture's own colours, not black, which proves that the row was saved
    // before the marker was drawn over it.
    expectSaved(line_signal::RowPlanes::kSourcePlanes, 300, [](int column) { return tellTale(column, 300); });
    EXPECT_TRUE(window.Button1->isVisible());
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_TRUE(window.Button2->isHidden());
}

TEST_F(LineSelection, WithoutAProcessedPictureSavesWhiteAndDrawsNothingThere)
{
    openPicture(tellTalePicture(720, 551));
    select(300);
    expectSaved(line_signal::RowPlanes::kProcessedPlanes, 300, [](int) { return kOutside; });
    EXPECT_TRUE(processed().isEmpty());
}

TEST_F(LineSelection, MovingOnGivesTheOldRowItsColoursBack)
{
    const Bitmap picture = tellTalePicture(720, 551);
    openPicture(picture);
    select(300);
    select(301);
    expectSelectionOf(301);
    // Compares with the picture as it was opened, so row 300 must have every colour back while 301
    // is black.
    expectMarkedOnly(source(), picture, 301);
}

TEST_F(LineSelection, ANotificationOnTheMarkedRowChangesNothing)
{
    openPicture(tellTalePicture(720, 551));
    select(300);
    const Bitmap marked = source();
    // Saving row 300 again would read the black line and lose the real colours, so the planes must
    // still hold the original ones afterwards.
    select(300);
    EXPECT_EQ(source(), marked);
    expectSaved(line_signal::RowPlanes::kSourcePlanes, 300, [](int column) { return tellTale(column, 300); });
    expectSaved(line_signal::RowPlanes::kProcessedPlanes, 300, [](int) { return kOutside; });
}

TEST_F(LineSelection, RowsAndColumnsOutsideThePictureAreSavedAsWhiteAndNotMarked)
{
    const struct {
        // Row 551 is the first one below the picture. In the 300-column picture, columns 6 to 299
        // are marked and 300 to 719 are saved as white. With 4 columns, row 5 exists but ends
        // before column 6, where the marker starts, so nothing turns black.
        const char* picture;
        int width, height, row;
    } cases[] = {
        {"row 551 below a 551-row picture", 720, 551, 551},
        {"a picture 300 columns wide", 300, 551, 200},
        {"a picture 4 columns wide", 4, 10, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const Bitmap picture = tellTalePicture(c.width, c.height);
        openPicture(picture);
        select(c.row);
        expectMarkedOnly(source(), picture, c.row);
        const int width = c.width, height = c.height, row = c.row;
        expectSaved(line_signal::RowPlanes::kSourcePlanes, row,
                    [=](int column) { return column < width && row < height ? tellTale(column, row) : kOutside; });
        expectSaved(line_signal::RowPlanes::kProcessedPlanes, row, [](int) { return kOutside; });
        select(1);  // gives the row back before the next picture comes
    }
}

TEST_F(LineSelection, OffersTheSignalButtonThatTheNumberOfRunsAllows)
{
    const struct {
        int processCount;
        // The input signal is offered before any run and the output signal after exactly one; from
        // the second run on neither is.
        bool input, output;
    } cases[] = {
        {0, true, false},
        {1, false, true},
        {2, false, false},
        {3, false, false},
    };
    openPicture(tellTalePicture(720, 551));
    for (const auto& c : cases) {
        // Both buttons are put away before each case, so a button left over from the case before
        // cannot pass for one offered now.
        for (QPushButton* button : {window.Button1, window.Button2}) {
            button->setEnabled(false);
            button->hide();
        }
        window.ProcessCount = c.processCount;
        // Every case takes another row, 100 to 103, because a selection on the row already marked
        // changes nothing.
        select(100 + c.processCount);
        EXPECT_EQ(window.Button1->isVisible(), c.input) << c.processCount;
        EXPECT_EQ(window.Button1->isEnabled(), c.input) << c.processCount;
        EXPECT_EQ(window.Button2->isVisible(), c.output) << c.processCount;
        EXPECT_EQ(window.Button2->isEnabled(), c.output) << c.processCount;
    }
}

TEST_F(LineSelection, AfterARunRow551OfATallPictureGetsNoStaleColours)
{
    const Bitmap picture = tellTalePicture(720, 600);
    openPicture(picture);
    // A run leaves 551 in MarkedRow to say that no row is marked, but in a 600-row picture this is
    // a real row. Selecting it first fills the planes with its colours, which could later be
    // written back by mistake.
    select(551);  // a real row of this picture
    expectMarkedOnly(source(), picture, 551);

    // The XOR inverts the three colour channels, so no processed pixel equals its source:
    // 0x00123456 becomes 0x00EDCBA9.
    simulateRun([](TColor colour) { return colour ^ 0x00FFFFFF; });
    // The run's own result in row 551, different from everything saved for it.
    Bitmap& sourceNow = window.Image1->pictureBitmap();
    Bitmap& processedNow = window.Image2->pictureBitmap();
    for (int x = 0; x < 720; ++x) {
        sourceNow.setPixel(x, 551, 0x00123456);
        processedNow.setPixel(x, 551, 0x00654321);
    }
    const Bitmap sourceBefore = sourceNow;
    const Bitmap processedBefore = processedNow;

    // Row 300 must turn black, and row 551 must keep the colours just written instead of getting
    // the saved ones.
    select(300);
    expectMarkedOnly(source(), sourceBefore, 300);
    expectMarkedOnly(processed(), processedBefore, 300);
}

TEST_F(LineSelection, AfterARunOfASmallPictureBothViewsAreMarked)
{
    const Bitmap picture = tellTalePicture(720, 551);
    openPicture(picture);
    select(200);
    simulateRun([](TColor colour) { return colour ^ 0x00FFFFFF; });
    const Bitmap processedBefore = processed();
    select(300);
    // The comparison is with the picture as opened, so row 200, marked before the run, must have
    // its own colours again by now.
    expectMarkedOnly(source(), picture, 300);
    expectMarkedOnly(processed(), processedBefore, 300);
    // The second set of planes takes its colours from the processed picture, so the inverted ones
    // are expected here.
    expectSaved(line_signal::RowPlanes::kProcessedPlanes, 300,
                [](int column) { return tellTale(column, 300) ^ 0x00FFFFFF; });
}

// --- Gestures on the real line selector.

namespace {

// What one scroll notification found, after the selection had run.
struct Seen {
    toolkit::TScrollCode code;
    int announced;
    int markedRow;
};

class SelectorGestures : public LineSelection {
public:
    void SetUp() override
    {
        LineSelection::SetUp();
        openPicture(picture);
        select(300);
        // Qt calls slots in the order they were connected. The window connected its own handling
        // when it was built, so this recorder reads MarkedRow afterwards. It is attached after
        // select(300), which keeps the list empty at the start.
        QObject::connect(window.ScrollBar1, &toolkit::TScrollBar::scroll, &window,
                         [this](toolkit::TScrollCode code, int announced) {
                             seen.push_back({code, announced, window.MarkedRow});
                         });
    }

    QPoint centreOf(QStyle::SubControl part) { return testing_support::scrollBarPart(*bar(), part).center(); }

    // One notch of a usual wheel is an angle of 120, and a negative angle scrolls down.
    // sendEvent() delivers the event at once, so the notifications are recorded when this returns.
    void wheel(int angle)
    {
        const QPointF at(8, 200);
        QWheelEvent event(at, bar()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar(), &event);
    }

    // The state every gesture must end in.
    void expectEndedOnTheFinalPosition()
    {
        // The target is read from the bar itself, so the check also serves gestures whose end
        // depends on the style's layout.
        const int final = bar()->position();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().code, toolkit::scEndScroll);
        expectSelectionOf(final);
        expectMarkedOnly(source(), picture, final);
    }

    toolkit::TScrollBar* bar() { return window.ScrollBar1; }

    // Never drawn on: the window shows its own copy, and this one stays the reference without a
    // marker.
    const Bitmap picture = tellTalePicture(720, 551);
    std::vector<Seen> seen;
};

}  // namespace

TEST_F(SelectorGestures, EveryGestureEndsWithTheMarkerOnTheFinalPosition)
{
    const struct {
        const char* gesture;
        std::function<void(SelectorGestures&)> perform;
        // -1 stands for a position that depends on the size of the bar's parts. Such a gesture
        // only has to leave 300 and end consistently.
        int final;
    } gestures[] = {
        {"arrow click down",
         [](SelectorGestures& f) {
             QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.centreOf(QStyle::SC_ScrollBarAddLine));
         },
         301},
        {"arrow click up",
         [](SelectorGestures& f) {
             QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.centreOf(QStyle::SC_ScrollBarSubLine));
         },
         299},
        {"track click below the thumb",
         [](SelectorGestures& f) {
             QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.centreOf(QStyle::SC_ScrollBarAddPage));
         },
         -1},
        {"track click above the thumb",
         [](SelectorGestures& f) {
             QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.centreOf(QStyle::SC_ScrollBarSubPage));
         },
         -1},
        {"thumb drag",
         [](SelectorGestures& f) {
             // The thumb moves during the drag, so its centre is read once and every step is
             // measured from that point. The release happens 80 pixels down, where the last move
             // ended.
             const QPoint thumb = f.centreOf(QStyle::SC_ScrollBarSlider);
             QTest::mousePress(f.bar(), Qt::LeftButton, {}, thumb);
             for (int step = 1; step <= 4; ++step)
                 QTest::mouseMove(f.bar(), thumb + QPoint(0, 20 * step));
             QTest::mouseRelease(f.bar(), Qt::LeftButton, {}, thumb + QPoint(0, 80));
         },
         -1},
        {"wheel down", [](SelectorGestures& f) { f.wheel(-120); }, 301},
        {"wheel up", [](SelectorGestures& f) { f.wheel(120); }, 299},
        {"key down", [](SelectorGestures& f) { QTest::keyClick(f.bar(), Qt::Key_Down); }, 301},
        {"key up", [](SelectorGestures& f) { QTest::keyClick(f.bar(), Qt::Key_Up); }, 299},
        {"key page down", [](SelectorGestures& f) { QTest::keyClick(f.bar(), Qt::Key_PageDown); }, 301},
        {"key home", [](SelectorGestures& f) { QTest::keyClick(f.bar(), Qt::Key_Home); }, 1},
        {"key end", [](SelectorGestures& f) { QTest::keyClick(f.bar(), Qt::Key_End); }, 551},
    };
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(gesture.gesture);
        select(300);
        // Cleared after going back to row 300, so that the list holds the notices of this gesture
        // alone.
        seen.clear();
        gesture.perform(*this);
        // A gesture that missed its part of the bar would leave the marker at 300.
        EXPECT_NE(bar()->position(), 300);
        if (gesture.final > 0) {
            EXPECT_EQ(bar()->position(), gesture.final);
        }
        expectEndedOnTheFinalPosition();
        // The selection takes the position the bar had before the notice, so the marker is still
        // on 300 when the gesture's first notice has been handled.
        EXPECT_EQ(seen.front().markedRow, 300) << "the first notice still sees the old position";
    }
}

TEST_F(SelectorGestures, AnArrowClickMovesTheMarkerOnlyWithTheClosingNotification)
{
    const Bitmap before = source();
    int viewChanges = 0;
    // Adds 1 for each notice after which the source differs from its state before the click. An
    // arrow click sends two notices, and only the closing one may count.
    QObject::connect(bar(), &toolkit::TScrollBar::scroll, &window, [&] { viewChanges += source() != before; });
    QTest::mouseClick(bar(), Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarAddLine));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, toolkit::scLineDown);
    EXPECT_EQ(seen[0].announced, 301);
    EXPECT_EQ(seen[0].markedRow, 300);
    EXPECT_EQ(seen[1].markedRow, 301);
    EXPECT_EQ(viewChanges, 1);  // the step notice left the views as they were
}

TEST_F(SelectorGestures, WhileTheThumbIsDraggedTheMarkerTrailsItByOneNotification)
{
    const QPoint thumb = centreOf(QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar(), Qt::LeftButton, {}, thumb);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(bar(), thumb + QPoint(0, 15 * step));
    // The number of notices depends on how many moves change the value; at least three are wanted
    // so that the chain below means something.
    ASSERT_GE(seen.size(), 3u);
    int previous = 300;
    // Each notice must find the marker on the row announced by the one before. If 310 and then 320
    // are announced, the first sees 300 and the second 310.
    for (const Seen& notice : seen) {
        EXPECT_EQ(notice.code, toolkit::scTrack);
        EXPECT_EQ(notice.markedRow, previous);
        previous = notice.announced;
    }
    QTest::mouseRelease(bar(), Qt::LeftButton, {}, thumb + QPoint(0, 75));
    expectEndedOnTheFinalPosition();
    // The release adds no new position; its closing notice brings the marker to the last one
    // announced.
    EXPECT_EQ(bar()->position(), previous);
}

TEST_F(SelectorGestures, EveryEntryOfTheContextMenuEndsOnTheFinalPosition)
{
    const struct {
        // The index of the action in the menu. The missing numbers 1, 4 and 7 are the separators
        // between the groups.
        int entry;
        const char* name;
    } entries[] = {
        {0, "scroll here"}, {2, "top"},       {3, "bottom"},      {5, "page up"},
        {6, "page down"},   {8, "scroll up"}, {9, "scroll down"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        select(300);
        seen.clear();
        const int entry = e.entry;
        // The timer has to be set before the menu opens, because the menu runs its own event loop
        // and sendEvent() returns only after it has closed.
        QTimer::singleShot(0, bar(), [entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // Guards the at() below; the assertion leaves the lambda only, not the test.
            ASSERT_GT(menu->actions().size(), entry);
            // Chosen with the keyboard, as a person may.
            menu->setActiveAction(menu->actions().at(entry));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at(8, 100);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar()->mapToGlobal(at));
        QApplication::sendEvent(bar(), &event);
        EXPECT_NE(bar()->position(), 300);
        expectEndedOnTheFinalPosition();  // "scroll here" is told by the closing notice alone
    }
}

TEST_F(SelectorGestures, AThumbPressedAndLetGoUnmovedIsAGestureToo)
{
    const QPoint thumb = centreOf(QStyle::SC_ScrollBarSlider);
    QTest::mouseClick(bar(), Qt::LeftButton, {}, thumb);
    // No scrTrack notice comes without a move: the press and release give one position notice and
    // the closing one, and the marker stays on 300.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, toolkit::scPosition);
    EXPECT_EQ(seen[1].code, toolkit::scEndScroll);
    expectSelectionOf(300);
    expectMarkedOnly(source(), picture, 300);
}

TEST_F(SelectorGestures, AClickGivesTheSelectorTheKeyboard)
{
    // Focus counts only in an active window, so the test waits for that before it clicks.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(bar(), Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarAddLine));
    ASSERT_TRUE(bar()->hasFocus());
    seen.clear();
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);  // to whichever control has the focus
    // The click moved the selector to 301 and the key moved it one line further, which it can do
    // only if the click gave the bar the focus.
    EXPECT_EQ(bar()->position(), 302);
    expectEndedOnTheFinalPosition();
}

// A student without a mouse: Tab brings the keyboard to the selector, and the
// arrow and page keys then pick lines as a mouse scroll does.
TEST_F(SelectorGestures, TabReachesTheSelectorAndItsKeysPickALine)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.RadioButton1->setFocus(Qt::TabFocusReason);
    // Two rounds of the chain of Tab stops: each stop is a control that shows
    // the focus, none a container holding it unseen; the views take it for
    // their menus.
    std::set<QWidget*> stops;
    // Five stops make one round, so ten steps visit each of them twice.
    for (int tab = 0; tab < 10; ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.insert(QApplication::focusWidget());
    }
    // Comparing whole sets catches a stop too many as well as one missing. Button1 is among them
    // because the selection in SetUp offered it.
    EXPECT_EQ(stops, (std::set<QWidget*>{bar(), window.Button1, window.RadioButton1, window.Image1, window.Image5}));
    // The rounds may end on any stop; five more steps are enough to come to the bar.
    for (int tab = 0; tab < 5 && !bar()->hasFocus(); ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(bar()->hasFocus());

    const struct {
        const char* name;
        Qt::Key key;
        int final;
    } keys[] = {{"down", Qt::Key_Down, 301},
                {"page down", Qt::Key_PageDown, 302},
                {"up", Qt::Key_Up, 301},
                {"page up", Qt::Key_PageUp, 300}};
    // Each key starts where the last one ended: 300, 301, 302, 301, 300. A page key moves one
    // line, just like an arrow key.
    for (const auto& [name, key, final] : keys) {
        SCOPED_TRACE(name);
        seen.clear();
        QTest::keyClick(window.windowHandle(), key);  // to whichever control has the focus
        EXPECT_EQ(bar()->position(), final);
        expectEndedOnTheFinalPosition();
    }
}
