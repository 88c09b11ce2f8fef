#include "app/MonitorP1.h"
#include "tests/support/Answers.h"
#include "toolkit/Application.h"
#include "toolkit/ModalSeam.h"
#include "pictures/Picture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using toolkit::Bitmap;

namespace {

class FileMenuFixture : public testing::Test {
public:
    QString pathOf(const QString& name) const { return folder.filePath(name); }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString savedPicture(const QString& name, const Bitmap& picture)
    {
        pictures::savePicture(picture, pathOf(name));
        return pathOf(name);
    }

    void open(const QString& path)
    {
        testing_support::chooseFile(path);
        window.OpenClick(nullptr);
    }

    // The state every opening leaves, chosen file or not.
    void expectPictureModeStart()
    {
        EXPECT_EQ(window.MarkedRow, -10);
        EXPECT_EQ(window.ProcessCount, 0);
        EXPECT_EQ(window.TracedRow, 0);
        EXPECT_TRUE(window.Button1->isHidden());
        EXPECT_FALSE(window.Button1->isEnabled());
        EXPECT_TRUE(window.Button2->isHidden());
        EXPECT_EQ(window.ScrollBar1->position(), 551);
        EXPECT_FALSE(window.Image1->isHidden());
        EXPECT_FALSE(window.ScrollBar1->isHidden());
        EXPECT_FALSE(window.Panel5->isHidden());
        EXPECT_FALSE(window.Panel4->isHidden());
        EXPECT_FALSE(window.Panel6->isHidden());
        EXPECT_TRUE(window.Panel1->isHidden());
        EXPECT_TRUE(window.Button3->isHidden());
        EXPECT_EQ(window.Label16->text(), QStringLiteral("Исходное изображение"));
        EXPECT_EQ(window.ClientArea->color(), QColor(0x80, 0x80, 0x80));
    }

    QTemporaryDir folder;
    TMonitor2 window;
};

}  // namespace

TEST_F(FileMenuFixture, OpeningLoadsThePictureAndStartsWorkOnIt)
{
    window.ProcessCount = 2;
    window.TracedRow = 300;
    window.Image5->canvas().setPixel(100, 50, 0x00FFFF);
    open(savedPicture("input.bmp", Bitmap(320, 240, 0x00336699)));

    expectPictureModeStart();
    ASSERT_TRUE(window.Image1->hasPicture());
    EXPECT_EQ(window.Image1->picture()->pixel(319, 239), 0x00336699u);
    EXPECT_EQ(window.Image1->size(), QSize(320, 240));
    EXPECT_EQ(window.Image5->picture()->pixel(100, 50), toolkit::clBlack);
    EXPECT_EQ(window.Label9->text(), QStringLiteral("204"));  // not touched by opening
}

TEST_F(FileMenuFixture, CancellingTheDialogStillSwitchesToPictureModeAndResets)
{
    open(savedPicture("first.bmp", Bitmap(50, 40, 0x00112233)));
    window.ProcessCount = 1;
    testing_support::cancelFileDialog();
    window.OpenClick(nullptr);
    expectPictureModeStart();
    EXPECT_EQ(window.Image1->picture()->pixel(0, 0), 0x00112233u);
}

TEST_F(FileMenuFixture, AFailedLoadLeavesTheStepsAfterTheLoadUndone)
{
    window.ProcessCount = 1;
    window.TracedRow = 77;
    QFile broken(pathOf("broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM not really a bitmap");
    broken.close();

    QString error;
    testing_support::chooseFile(broken.fileName());
    testing_support::acceptErrorBox(&error);
    toolkit::TApplication::runHandler([&] { window.OpenClick(nullptr); });

    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(window.ProcessCount, 1);
    EXPECT_EQ(window.TracedRow, 77);
    EXPECT_TRUE(window.Image1->isHidden());
    EXPECT_TRUE(window.Panel5->isHidden());
    EXPECT_TRUE(window.ScrollBar1->isHidden());
    EXPECT_FALSE(window.Panel4->isHidden());
    EXPECT_FALSE(window.Panel6->isHidden());
}

TEST_F(FileMenuFixture, SavingWritesTheProcessedPictureAndDoesNotTouchTheState)
{
    window.Image2->setPicture(Bitmap(30, 20, 0x000000FF));
    const QString name = pathOf("result.jpg");  // the name is kept as given
    testing_support::chooseFile(name);
    window.N5Click(nullptr);
    const Bitmap saved = pictures::loadPicture(name);  // opens again: a Windows bitmap by content
    EXPECT_EQ(saved, *window.Image2->picture());
}

// With no picture in the processed view, or the empty one line selections
// leave before any run, the error box says there is nothing to save, before
// any name is asked for; no file is written, and one of that name is kept.
TEST_F(FileMenuFixture, SavingWithNothingToSaveSaysSoAndWritesNothing)
{
    const QString name = savedPicture("kept.bmp", Bitmap(4, 4, 0x00ABCDEF));
    const QByteArray before = bytesOf(name);
    for (const bool emptyBitmap : {false, true}) {
        if (emptyBitmap)
            window.Image2->pictureBitmap();
        QString error;
        testing_support::acceptErrorBox(&error);
        toolkit::TApplication::runHandler([&] { window.N5Click(nullptr); });
        EXPECT_EQ(toolkit::pendingModalAnswers(), 0) << "no error box was shown";
        EXPECT_EQ(error.toStdString(), "Нечего сохранять: обработанного изображения ещё нет. Его дают обработка "
                                       "изображения и копирование кадра видеозаписи.")
            << emptyBitmap;
        EXPECT_EQ(bytesOf(name), before) << emptyBitmap;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.bmp")}) << emptyBitmap;
    }
}

TEST_F(FileMenuFixture, SavingRightAfterOpeningWritesWhatThePreviousPictureLeft)
{
    window.Image2->setPicture(Bitmap(8, 8, 0x00010203));
    open(savedPicture("next.bmp", Bitmap(16, 16, 0x00FFFFFF)));
    testing_support::chooseFile(pathOf("again.bmp"));
    window.N5Click(nullptr);
    EXPECT_EQ(pictures::loadPicture(pathOf("again.bmp")), Bitmap(8, 8, 0x00010203));
}

// A line selection leaves its black marker in both views. An opening,
// with a new picture or cancelled, gives the marked row its true colours
// back in the views that keep their picture; a file saved from the
// processed view never carries the marker, before an opening or after it.
TEST_F(FileMenuFixture, TheMarkerIsNeverSavedAndGoesWithAnOpening)
{
    constexpr toolkit::TColor kSource = 0x00112233;
    constexpr toolkit::TColor kProcessed = 0x00445566;
    for (const bool loadsAPicture : {false, true}) {
        open(savedPicture("marked.bmp", Bitmap(720, 551, kSource)));
        window.Image2->setPicture(Bitmap(720, 551, kProcessed));
        window.ScrollBar1->setPosition(300);
        int announced = 300;
        window.ScrollBar1Scroll(window.ScrollBar1, toolkit::scEndScroll, announced);
        ASSERT_EQ(window.Image2->picture()->pixel(100, 300), toolkit::clBlack);

        testing_support::chooseFile(pathOf("marked-saved.bmp"));
        window.N5Click(nullptr);
        EXPECT_EQ(pictures::loadPicture(pathOf("marked-saved.bmp")), Bitmap(720, 551, kProcessed));
        EXPECT_EQ(window.Image2->picture()->pixel(100, 300), toolkit::clBlack) << "the view lost its marker";

        if (loadsAPicture) {
            open(savedPicture("new.bmp", Bitmap(720, 551, 0x00FFFFFF)));
        } else {
            testing_support::cancelFileDialog();
            window.OpenClick(nullptr);
        }
        EXPECT_EQ(*window.Image2->picture(), Bitmap(720, 551, kProcessed)) << loadsAPicture;
        testing_support::chooseFile(pathOf("saved.bmp"));
        window.N5Click(nullptr);
        EXPECT_EQ(pictures::loadPicture(pathOf("saved.bmp")), Bitmap(720, 551, kProcessed)) << loadsAPicture;
        EXPECT_EQ(window.Image1->picture()->pixel(100, 300), loadsAPicture ? 0x00FFFFFFu : kSource) << loadsAPicture;
    }
}

// The save dialog offers the kinds a picture is written in; a name typed
// without an extension gets the chosen one's (the first, bitmaps), and a
// name ending in .png gets a PNG.
TEST_F(FileMenuFixture, SavingGivesANameWithoutExtensionTheFiltersAndAPngNameAPng)
{
    window.Image2->setPicture(Bitmap(30, 20, 0x000000FF));
    testing_support::answerWith([&](QDialog& shown) {
        auto& files = static_cast<QFileDialog&>(shown);
        EXPECT_EQ(files.nameFilters(),
                  QStringList({QStringLiteral("Точечные рисунки (*.bmp)"), QStringLiteral("Изображения PNG (*.png)")}));
        testing_support::pasteFileName(files, pathOf("кадр 62"));
    });
    window.N5Click(nullptr);
    EXPECT_FALSE(QFileInfo::exists(pathOf("кадр 62")));
    EXPECT_TRUE(bytesOf(pathOf("кадр 62.bmp")).startsWith("BM"));

    testing_support::chooseFile(pathOf("кадр.png"));
    window.N5Click(nullptr);
    EXPECT_TRUE(bytesOf(pathOf("кадр.png")).startsWith("\x89PNG"));
    EXPECT_EQ(pictures::loadPicture(pathOf("кадр.png")), *window.Image2->picture());
}
