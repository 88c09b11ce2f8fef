// Copying what the views show and saving the traced line's signal, through
// the views' context menus and Ctrl+C, and the real clipboard: Qt's own on
// the offscreen platform, the X server's when run on one, where another
// program reads it back.

#include "tests/faults/UnwritablePlaces.h"
#include "tests/signal/WorkbenchFixture.h"

#include "toolkit/Application.h"
#include "toolkit/ModalSeam.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace signal_tests;

namespace {

constexpr int kRow = 120;

// The clipboard's picture as another program gets it: on an X server from a
// program of its own, on the offscreen platform from Qt's clipboard.
QImage clipboardPicture()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QGuiApplication::clipboard()->image();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("clipboard.png"));
    QProcess reader;
    reader.start(QStringLiteral(CLIPBOARD_READER), {file});
    // The clipboard is served from this program's event loop meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QImage(file);
}

void expectSamePixels(const QImage& copied, const Bitmap& expected)
{
    ASSERT_EQ(copied.size(), QSize(expected.width(), expected.height()));
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const TColor pixel = expected.pixel(x, y);
            ASSERT_EQ(copied.pixel(x, y) & 0xFFFFFFu,
                      qRgb(toolkit::redOf(pixel), toolkit::greenOf(pixel), toolkit::blueOf(pixel)) & 0xFFFFFFu)
                << "at " << x << "," << y;
        }
}

// The menu a right click over a widget brings up, or nullptr.
QMenu* contextMenuOf(QWidget& widget)
{
    const QPoint at(widget.width() / 2, widget.height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList itemsOf(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* item : menu.actions())
        texts << item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    return texts;
}

// Chooses an item of a view's context menu by its text.
void choose(QWidget& view, const QString& item)
{
    QMenu* menu = contextMenuOf(view);
    ASSERT_NE(menu, nullptr) << "no context menu";
    for (QAction* action : menu->actions())
        if (action->text() == item) {
            menu->close();
            action->trigger();
            return;
        }
    menu->close();
    ADD_FAILURE() << "no item " << item.toStdString() << " in " << itemsOf(*menu).join(", ").toStdString();
}

// The source picture's rows tell their column and row; the processed
// picture is its negative.
class CopyAndExport : public Workbench {
public:
    void SetUp() override
    {
        Workbench::SetUp();
        openPicture(tellTalePicture(720, 300));
        select(kRow);
    }

    TColor negative(TColor colour) { return colour ^ 0xFFFFFFu; }

    void runAndTraceOutput()
    {
        simulateRun([this](TColor colour) { return negative(colour); });
        select(kRow);
        window.Button2Click(nullptr);
    }

    // The rows of the signal file saved through the trace view's menu, the
    // heading first, each split into its fields.
    std::vector<QStringList> savedSignal()
    {
        const QString path = folder.filePath(QStringLiteral("signal.csv"));
        testing_support::answerWith([path](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                      QStringLiteral("сигнал-строки-%1.csv").arg(kRow));
            testing_support::pasteFileName(*files, path);
        });
        choose(*window.Image5, QStringLiteral("Сохранить сигнал строки…"));
        EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
        std::vector<QStringList> rows;
        for (const QString& line : QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            rows.push_back(line.split(QLatin1Char(';')));
        return rows;
    }

    // The four fields of a colour in the file: red, green, blue, luminance.
    static QStringList fieldsOf(TColor colour)
    {
        const int red = toolkit::redOf(colour), green = toolkit::greenOf(colour), blue = toolkit::blueOf(colour);
        return {QString::number(red), QString::number(green), QString::number(blue),
                QString::number(luminanceOf(red, green, blue))};
    }

    // 0.30 R + 0.59 G + 0.11 B truncated, in whole hundredths. The weights a
    // computer holds are 0.30 - 20u, 0.59 - 56u and 0.11 + u (u = 2^-54 / 100),
    // so a sum that comes out whole is just short of it where 20 R + 56 G > B
    // (a grey v gives v - 1). Elsewhere the difference is far too small to
    // reach the next whole number.
    static int luminanceOf(int red, int green, int blue)
    {
        const int hundredths = 30 * red + 59 * green + 11 * blue;
        const bool justShort = hundredths % 100 == 0 && 20 * red + 56 * green > blue;
        return hundredths / 100 - (justShort ? 1 : 0);
    }

    QTemporaryDir folder;
};

TEST_F(CopyAndExport, EachPictureViewCopiesItsPictureWithoutTheMarker)
{
    simulateRun([this](TColor colour) { return negative(colour); });
    select(kRow);
    const Bitmap sourceWithoutMarker = tellTalePicture(720, 300);
    Bitmap negativePicture = sourceWithoutMarker;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 720; ++x)
            negativePicture.setPixel(x, y, negative(sourceWithoutMarker.pixel(x, y)));
    const Bitmap& processedWithoutMarker = negativePicture;
    ASSERT_EQ(processed().pixel(100, kRow), toolkit::clBlack);

    for (const auto& [view, expected] :
         {std::pair{window.Image1, &sourceWithoutMarker}, std::pair{window.Image2, &processedWithoutMarker}}) {
        view->show();
        choose(*view, QStringLiteral("Копировать изображение"));
        expectSamePixels(clipboardPicture(), *expected);
        EXPECT_EQ(view->picture()->pixel(100, kRow), toolkit::clBlack) << "the view lost its marker";
    }
}

TEST_F(CopyAndExport, CtrlCCopiesThePictureTheImageFrameShows)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QGuiApplication::clipboard()->clear();
    window.Button1Click(nullptr);  // shows the source view
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    expectSamePixels(clipboardPicture(), tellTalePicture(720, 300));

    runAndTraceOutput();  // shows the processed view
    ASSERT_TRUE(window.Image1->isHidden());
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    Bitmap expected = *window.Image2->picture();
    for (int x = 6; x < 720; ++x)
        expected.setPixel(x, kRow, negative(tellTale(x, kRow)));
    expectSamePixels(clipboardPicture(), expected);
}

TEST_F(CopyAndExport, TheTraceViewCopiesTheTrace)
{
    window.Button1Click(nullptr);
    choose(*window.Image5, QStringLiteral("Копировать осциллограмму"));
    expectSamePixels(clipboardPicture(), *window.Image5->picture());
}

// The input row alone after the input signal, both rows once the output
// signal has been drawn: each field as the row planes and the pictures have it.
TEST_F(CopyAndExport, TheLinesSignalFileHoldsTheTracedRowsColours)
{
    for (const bool withOutput : {false, true}) {
        if (withOutput)
            runAndTraceOutput();
        else
            window.Button1Click(nullptr);
        const std::vector<QStringList> rows = savedSignal();
        ASSERT_EQ(rows.size(), 1u + 714u) << withOutput;
        QStringList heading{QStringLiteral("Столбец"), QStringLiteral("Вход: красный"), QStringLiteral("Вход: зеленый"),
                            QStringLiteral("Вход: синий"), QStringLiteral("Вход: яркость")};
        if (withOutput)
            heading << QStringLiteral("Выход: красный") << QStringLiteral("Выход: зеленый")
                    << QStringLiteral("Выход: синий") << QStringLiteral("Выход: яркость");
        EXPECT_EQ(rows[0], heading);
        for (int column = 6; column <= 719; ++column) {
            const TColor input = tellTale(column, kRow);
            QStringList expected = QStringList{QString::number(column)} + fieldsOf(input);
            ASSERT_EQ(window.Planes.savedColour(0, column, kRow), input);
            if (withOutput) {
                expected << fieldsOf(negative(input));
                ASSERT_EQ(window.Planes.savedColour(3, column, kRow), negative(input));
            }
            ASSERT_EQ(rows[column - 5], expected) << "column " << column;
        }
    }
}

// The luminance of the file's fields by whole hundredths, on colours whose
// sums come out whole and not, against values worked out by hand.
TEST_F(CopyAndExport, TheLuminanceFieldIsWorkedOutAsTheTraceDrawsIt)
{
    const struct {
        int red, green, blue, luminance;
    } cases[] = {{100, 100, 100, 99}, {255, 255, 255, 254}, {1, 1, 1, 0},  {0, 0, 100, 11}, {100, 0, 0, 29},
                 {0, 100, 0, 58},     {40, 80, 120, 72},    {10, 0, 0, 2}, {1, 0, 70, 8},   {0, 4, 224, 27}};
    for (const auto& c : cases)
        EXPECT_EQ(luminanceOf(c.red, c.green, c.blue), c.luminance) << c.red << "," << c.green << "," << c.blue;
}

// A row selected after the trace was drawn is not the traced one: the file
// and its name keep to the row the trace shows. The tell-tale rows differ in
// every column (in red: 121 against 1).
TEST_F(CopyAndExport, TheLinesSignalFileHoldsTheTracedRowWhenAnotherIsSelectedSince)
{
    window.Button1Click(nullptr);
    select(250);
    ASSERT_EQ(window.SelectedRow, 250);
    const std::vector<QStringList> rows = savedSignal();
    ASSERT_EQ(rows.size(), 1u + 714u);
    for (int column = 6; column <= 719; ++column)
        ASSERT_EQ(rows[column - 5], QStringList{QString::number(column)} + fieldsOf(tellTale(column, kRow)))
            << "column " << column;
}

TEST_F(CopyAndExport, TheLinesSignalFileFailsAsEverySaveDoes)
{
    window.Button1Click(nullptr);
    const QString path = folder.filePath(QStringLiteral("nowhere/signal.csv"));
    QString error;
    testing_support::chooseFile(path);
    testing_support::acceptErrorBox(&error);
    choose(*window.Image5, QStringLiteral("Сохранить сигнал строки…"));
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удаётся создать файл \"%1\". ").arg(path))) << error.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A student without a mouse: Tab reaches the views, which show the focus by
// a frame along their edge, and the Menu key or Shift+F10 brings up the menu
// a right click would.
TEST_F(CopyAndExport, TheKeyboardReachesTheViewsAndOpensTheirMenus)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QStringList pictureItems{QStringLiteral("Копировать изображение")};
    const QStringList traceItems{QStringLiteral("Копировать осциллограмму"),
                                 QStringLiteral("Сохранить сигнал строки… (disabled)"), QStringLiteral("Осциллограф")};
    for (const bool processed : {false, true}) {
        if (processed) {
            runAndTraceOutput();
            window.activateWindow();
        }
        toolkit::TImage* picture = processed ? window.Image2 : window.Image1;
        std::vector<QWidget*> reached;
        for (int tab = 0; tab < 40; ++tab) {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : &window, Qt::Key_Tab);
            reached.push_back(QApplication::focusWidget());
        }
        for (toolkit::TImage* view : {picture, window.Image5}) {
            SCOPED_TRACE(view->objectName().toStdString());
            EXPECT_NE(std::find(reached.begin(), reached.end(), view), reached.end()) << "Tab never reaches it";
            view->setFocus(Qt::TabFocusReason);
            for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                                 std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
                QTest::keyClick(view, key, modifiers);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr) << "no menu for key " << key;
                const QStringList expected =
                    view == window.Image5
                        ? (processed ? QStringList{traceItems[0], QStringLiteral("Сохранить сигнал строки…"), traceItems[2]}
                                     : traceItems)
                        : pictureItems;
                EXPECT_EQ(itemsOf(*menu), expected);
                menu->close();
            }
        }
        // F10 alone and the Menu key with Ctrl are other keys.
        window.Image5->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.Image5, Qt::Key_F10);
        QTest::keyClick(window.Image5, Qt::Key_Menu, Qt::ControlModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(CopyAndExport, AViewWithTheFocusShowsAFrameAlongItsEdge)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Image5->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(window.Image5->grab().toImage().pixel(0, 56) & 0xFFFFFFu, 0u) << "a frame for a focus Tab did not bring";
    window.Button1->setFocus(Qt::TabFocusReason);
    const QImage unfocused = window.Image5->grab().toImage();
    for (int tab = 0; tab < 10 && !window.Image5->hasFocus(); ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(window.Image5->hasFocus());
    const QImage focused = window.Image5->grab().toImage();
    const QRgb highlight = window.Image5->palette().color(QPalette::Highlight).rgb();
    const QPoint middle(window.Image5->width() / 2, window.Image5->height() / 2);
    for (const QPoint edge :
         {QPoint(0, middle.y()), QPoint(middle.x(), 0), QPoint(window.Image5->width() - 1, middle.y()),
          QPoint(middle.x(), window.Image5->height() - 1)}) {
        EXPECT_EQ(unfocused.pixel(edge) & 0xFFFFFFu, 0u) << edge.x() << "," << edge.y();
        EXPECT_EQ(focused.pixel(edge), highlight) << edge.x() << "," << edge.y();
    }
    EXPECT_EQ(focused.pixel(2, middle.y()), qRgb(255, 255, 255)) << "no white line inside";
    EXPECT_EQ(focused.pixel(middle), unfocused.pixel(middle)) << "the trace itself changed";
}

// Every widget of the window that can be seen gets a right click: only the
// views that show a picture bring up a menu. (Scroll bars keep Qt's own.)
TEST_F(CopyAndExport, OnlyTheViewsThatShowAPictureHaveAContextMenu)
{
    const auto menusOfTheWindow = [this] {
        std::map<QString, QStringList> menus;
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (widget->isVisible() && !qobject_cast<QScrollBar*>(widget))
                if (QMenu* menu = contextMenuOf(*widget)) {
                    menus[widget->objectName()] = itemsOf(*menu);
                    menu->close();
                }
        return menus;
    };
    simulateRun([](TColor colour) { return colour; });
    window.Image1->show();
    EXPECT_EQ(menusOfTheWindow(),
              (std::map<QString, QStringList>{
                  {QStringLiteral("Image1"), {QStringLiteral("Копировать изображение")}},
                  {QStringLiteral("Image2"), {QStringLiteral("Копировать изображение")}},
                  {QStringLiteral("Image5"),
                   {QStringLiteral("Копировать осциллограмму"), QStringLiteral("Сохранить сигнал строки… (disabled)"),
                    QStringLiteral("Осциллограф")}},
              }));

    // A fresh window's source view holds no picture until one is opened.
    TMonitor2 fresh;
    fresh.show();
    testing_support::cancelFileDialog();
    fresh.OpenClick(nullptr);
    ASSERT_FALSE(fresh.Image1->hasPicture());
    EXPECT_EQ(contextMenuOf(*fresh.Image1), nullptr);
}

// A signal file of 15 KB over an older one on a full disk, which a writer
// that buffers 16 KiB would report saved and leave empty: the error box
// says why, and the old file keeps every byte.
TEST_F(CopyAndExport, TheLinesSignalFileOnAFullDiskSaysSoAndKeepsTheOldFile)
{
    const QString place = folder.filePath(QStringLiteral("place"));
    ASSERT_TRUE(QDir().mkdir(place));
    const faults::SmallDisk disk(place, 64);
    ASSERT_TRUE(disk.mounted()) << "no small disk: " << disk.whyNot().toStdString();
    const QString path = QDir(place).filePath(QStringLiteral("signal.csv"));
    const QByteArray old(15011, 's');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    ASSERT_TRUE(faults::fillDisk(QDir(place).filePath(QStringLiteral("filler"))));
    window.Button1Click(nullptr);
    QString error;
    testing_support::chooseFile(path);
    testing_support::acceptErrorBox(&error);
    choose(*window.Image5, QStringLiteral("Сохранить сигнал строки…"));
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0) << "no error box was shown";
    EXPECT_EQ(error, QStringLiteral("Не удаётся создать файл \"%1\". Нет свободного места на устройстве").arg(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old) << "the file that was there changed";
    EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("filler"), QStringLiteral("signal.csv")}));
}

}  // namespace
