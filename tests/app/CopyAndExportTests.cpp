// Copying what the views show and saving the traced line's signal, through
// the views' context menus and Ctrl+C, and the real clipboard: Qt's own on
// the offscreen platform, the X server's when run on one, where another
// program reads it back.

#include "tests/faults/UnwritablePlaces.h"
#include "tests/signal/WorkbenchFixture.h"

#include "signal/SignalLevels.h"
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
        return {QString::number(toolkit::redOf(colour)), QString::number(toolkit::greenOf(colour)),
                QString::number(toolkit::blueOf(colour)),
                QString::number(
                    linesignal::Luminance(toolkit::redOf(colour), toolkit::greenOf(colour), toolkit::blueOf(colour)))};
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
