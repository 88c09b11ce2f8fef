/*
 * Tests the main window and two static helpers that need no window: the centring of the title
 * panel and the search for the samples folder. The fixture builds a new TMonitor2 for each test,
 * so nothing one test does to the window reaches the next. Some tests read the state straight
 * after construction without showing the window; the scrolling and keyboard tests must show it and
 * wait first, because they depend on visible scroll bars or on an active window. Where a command
 * opens a modal dialog, its answer is queued before the key is sent.
 */
#include "app/MonitorP1.h"
#include "tests/support/Answers.h"

#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowFixture : public testing::Test {
public:
    TMonitor2 window;
};

}  // namespace

TEST(TitlePanel, IsCentredFromTheWindowsOuterSize)
{
    // The origin is half the outer size less half the title panel's 590 by 374: 1016 / 2 - 295 =
    // 213 and 752 / 2 - 187 = 189. An odd 1017 by 753 halves to 508 and 376 as well, so it gives
    // the same origin.
    const struct {
        QSize outer;
        QPoint origin;
    } cases[] = {
        {{1016, 752}, {213, 189}},
        {{1280, 1024}, {345, 325}},
        {{1017, 753}, {213, 189}},  // each half truncated before subtracting
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMonitor2::titlePanelOrigin(c.outer), c.origin) << c.outer.width() << "x" << c.outer.height();
}

TEST_F(MainWindowFixture, ConstructionLeavesTheTitleScreenState)
{
    // Row 0 is the value of the selected and the traced row at the start, while the marked row
    // starts at -10, a value that no row counted from 0 can have.
    EXPECT_EQ(window.MarkedRow, -10);
    EXPECT_EQ(window.LinePosition, 204);
    EXPECT_EQ(window.SelectedRow, 0);
    EXPECT_EQ(window.ProcessCount, 0);
    EXPECT_EQ(window.TracedRow, 0);
    EXPECT_EQ(window.MeasurePhase, 0);
    EXPECT_EQ(window.FirstPointX, 0);
    EXPECT_EQ(window.GammaPercent, 0);
    // The label has to agree with LinePosition above: the number is held once as a field and once
    // as shown text.
    EXPECT_EQ(window.Label9->text(), QStringLiteral("204"));
    EXPECT_EQ(window.ScrollBar1->position(), 551);
    EXPECT_EQ(window.ScrollBar1->minimum(), 1);
    EXPECT_EQ(window.ScrollBar1->maximum(), 551);

    // The two buttons share one place, so at most one of them may be enabled; at the start that is
    // Button1, and both are still hidden.
    EXPECT_EQ(window.Button2->pos(), window.Button1->pos());
    EXPECT_EQ(window.Button1->pos(), QPoint(68, 24));
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_FALSE(window.Button2->isEnabled());
    EXPECT_TRUE(window.Button1->isHidden());
    EXPECT_TRUE(window.Button2->isHidden());
    // The window has not been shown here, so isVisible() would be false for every child.
    // isHidden() tells the ones hidden on purpose from those merely waiting for their parent.
    for (QWidget* hidden : {static_cast<QWidget*>(window.Panel4), static_cast<QWidget*>(window.Panel5),
                            static_cast<QWidget*>(window.Panel6), static_cast<QWidget*>(window.Label12),
                            static_cast<QWidget*>(window.ProgressBar1), static_cast<QWidget*>(window.MediaPlayer1)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(window.Panel1->isHidden());
    EXPECT_EQ(window.Panel1->size(), QSize(590, 374));
    EXPECT_EQ(window.Panel2->geometry(), QRect(6, 5, 287, 363));
    EXPECT_EQ(window.Panel3->geometry(), QRect(297, 5, 287, 363));
    EXPECT_EQ(window.ClientArea->color(), QColor(0x80, 0, 0));
    EXPECT_TRUE(window.RadioButton1->isChecked());
}

TEST_F(MainWindowFixture, TheTraceViewStartsBlackAt725By112AndThePlanesAtZero)
{
    const toolkit::Bitmap* trace = window.Image5->picture();
    // Stops here when there is no picture, since the lines below dereference the pointer.
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->width(), 725);
    EXPECT_EQ(trace->height(), 112);
    // All 81,200 pixels are compared. ASSERT ends the test at the first wrong one, where EXPECT
    // could print a failure for each.
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 725; ++x)
            ASSERT_EQ(trace->pixel(x, y), toolkit::clBlack) << x << "," << y;
    EXPECT_FALSE(window.Image1->hasPicture());
    EXPECT_FALSE(window.Image2->hasPicture());
    // One far entry of each of the six planes stands for the whole plane.
    for (int plane = 0; plane < 6; ++plane)
        EXPECT_EQ(window.Planes.entry(plane, 719, 551), 0);
}

TEST_F(MainWindowFixture, TheMenuCarriesEveryCommandEnabled)
{
    // Paired by index with the items below, so a command added to one array needs its caption at
    // the same position in the other.
    const QString captions[] = {"Открыть изображение",
                                "Открыть видеозапись",
                                "Сохранить изображение",
                                "Выход",
                                "Коррекция световых характеристик",
                                "Увеличение контраста",
                                "Подчеркивание границ",
                                "Медианная фильтрация",
                                "Квантование изображения",
                                "Теория",
                                "Коллоквиум",
                                "Задание",
                                "О программе"};
    // Looks an action up by its object name. An unknown name gives null, which the loop below
    // reports with the caption before it touches the action.
    const auto item = [this](const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); };
    const QAction* items[] = {window.Open,     window.Muve,     window.N5,    window.N6,     item("Gamma"),
                              item("Dynamic"), item("Contour"), item("MED"),  item("Quant"), window.Theory,
                              window.Kollokmm, window.Task,     window.Aboutt};
    // actions() lists separators too, so a separator added to this menu would change the count.
    EXPECT_EQ(window.Parameters->actions().size(), 5);
    for (size_t i = 0; i < std::size(items); ++i) {
        ASSERT_NE(items[i], nullptr) << captions[i].toStdString();
        // The text carries an ampersand before its underlined letter; it is removed from a copy,
        // so that captions compare as they are read.
        EXPECT_EQ(QString(items[i]->text()).remove(QLatin1Char('&')), captions[i]);
        EXPECT_TRUE(items[i]->isEnabled());
    }
}

// On a screen smaller than the design the client area scrolls, and the
// design's coordinates stay as they are inside it.
TEST_F(MainWindowFixture, AWindowSmallerThanTheDesignScrollsItsClientArea)
{
    // Smaller than the client area's 1008 by 698 in both directions, so both scroll bars are
    // needed.
    window.resize(900, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.ClientArea->size(), QSize(1008, 698));
    QScrollBar* down = window.ClientScroll->verticalScrollBar();
    ASSERT_TRUE(down->isVisible());
    EXPECT_TRUE(window.ClientScroll->horizontalScrollBar()->isVisible());
    // The frame ends at 574 + 124 = 698, the very bottom of the client area, so it is wholly in
    // view only with the bar at its end.
    down->setValue(down->maximum());
    // The trace view's frame, at the bottom of the design, can be brought into view.
    const QRect shown(-window.ClientArea->pos(), window.ClientScroll->viewport()->size());
    // Scrolling moves the client area to a negative position; negated, it is the top left corner
    // of the visible part in the design's own coordinates, the same ones Panel4 uses.
    EXPECT_TRUE(shown.contains(window.Panel4->geometry())) << shown.y() << "+" << shown.height();
    EXPECT_EQ(window.Panel4->geometry(), QRect(6, 574, 737, 124));

    window.resize(1400, 900);
    // Lets the pending events run, so that the scroll area has taken in the new size before it is
    // checked.
    QTest::qWait(0);
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(window.ClientArea->pos(), QPoint(0, 0));
}

// Every menu and item has its underlined letter, unique within its menu, and
// the file commands their usual shortcuts.
TEST_F(MainWindowFixture, TheMenusAnswerTheKeyboard)
{
    // Reads the letter from the item's text and collects the ones already taken. An item whose
    // text marks no letter fails as well, so each new entry of these menus needs one.
    const auto expectMnemonicsUnique = [](const QList<QAction*>& items) {
        QSet<int> taken;
        for (const QAction* item : items) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(item->text());
            EXPECT_FALSE(mnemonic.isEmpty()) << item->text().toStdString();
            EXPECT_FALSE(taken.contains(mnemonic[0].toCombined())) << item->text().toStdString();
            taken.insert(mnemonic[0].toCombined());
        }
    };
    expectMnemonicsUnique(window.MainMenu1->actions());
    expectMnemonicsUnique(window.File->actions());
    expectMnemonicsUnique(window.Parameters->actions());
    EXPECT_EQ(window.Open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(window.N5->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(window.N6->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    window.show();
    // Qt matches a window's shortcuts only while that window is active; being exposed is not
    // enough for the keys below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Alt+Ф opens "Файл".
    QTest::sendKeyEvent(QTest::Click, &window, static_cast<Qt::Key>(QChar(u'Ф').unicode()), QStringLiteral("ф"),
                        Qt::AltModifier);
    // Polls for up to two seconds, as the menu need not be visible as soon as the key event
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.File->isVisible(); }, 2000));
    QTest::keyClick(window.File, Qt::Key_Escape);
    QTest::keyClick(window.File, Qt::Key_Escape);

    // Ctrl+O is "Открыть изображение": the dialog, and picture mode after it.
    testing_support::cancelFileDialog();
    // The answer must already be queued here, because the key opens a modal dialog that would
    // otherwise wait for a person. Panel4 is hidden after construction, so seeing it afterwards
    // shows that picture mode is entered even when the dialog is cancelled.
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(window.Panel4->isHidden());
    EXPECT_EQ(window.Label16->text(), QStringLiteral("Исходное изображение"));
}

// The file dialogs offer the samples among their places: installed beside the
// program, or in its build tree.
TEST(SamplesFolder, IsFoundInstalledOrInTheBuildTree)
{
    // Both layouts are built under one temporary root that is removed with the object. The third
    // program folder has no samples in either relative place, so the search has to come back with
    // nothing.
    QTemporaryDir root;
    const QDir layout(root.path());
    ASSERT_TRUE(layout.mkpath(QStringLiteral("usr/bin")) &&
                layout.mkpath(QStringLiteral("usr/share/image-workbench/samples")));
    ASSERT_TRUE(layout.mkpath(QStringLiteral("build/app")) && layout.mkpath(QStringLiteral("build/samples")));
    ASSERT_TRUE(layout.mkpath(QStringLiteral("elsewhere/bin")));
    EXPECT_EQ(TMonitor2::samplesFolder(layout.filePath(QStringLiteral("usr/bin"))),
              layout.filePath(QStringLiteral("usr/share/image-workbench/samples")));
    EXPECT_EQ(TMonitor2::samplesFolder(layout.filePath(QStringLiteral("build/app"))),
              layout.filePath(QStringLiteral("build/samples")));
    EXPECT_EQ(TMonitor2::samplesFolder(layout.filePath(QStringLiteral("elsewhere/bin"))), QString());
}
