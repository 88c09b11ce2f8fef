// "Открыть видеозапись" and "Копирование" in the main window.

#include "NumberedRecordings.h"

#include "app/MonitorP1.h"
#include "processing/Dialogc8.h"
#include "tests/support/Answers.h"
#include "toolkit/Error.h"
#include "video/player/MediaPlayer.h"
#include "pictures/Picture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using toolkit::Bitmap;
using toolkit::TColor;
using video::player::MediaButton;
using video::player::TMediaPlayer;

namespace {

constexpr TColor kGrey = 0x808080;

class VideoWindow : public testing::Test {
protected:
    VideoWindow() { window.show(); }

    void openVideo(const QString& path)
    {
        testing_support::chooseFile(path);
        window.MuveClick(nullptr);
        waitUntilOpened();
    }

    // The handler returns with the recording still opening.
    void waitUntilOpened()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window.MediaPlayer1->isOpening(); }, 20000));
    }

    // A player button pressed, and its frame waited for.
    void press(MediaButton which)
    {
        window.MediaPlayer1->button(which)->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window.MediaPlayer1->isWaiting(); }, 20000));
    }

    void openNumberedVideoAt(int frame)
    {
        openVideo(numbered::pathOf(numbered::intraOnly()));
        for (int i = 0; i < frame; ++i)
            press(MediaButton::Step);
    }

    // "Копирование" with the save dialog cancelled: the copy stays in the view.
    const Bitmap& capture()
    {
        testing_support::cancelFileDialog();
        window.Button3Click(nullptr);
        return *window.Image2->picture();
    }

    void expectVideoMode()
    {
        EXPECT_EQ(window.ClientArea->color(), QColor(0x80, 0x80, 0x80));
        EXPECT_TRUE(window.Panel1->isHidden());
        EXPECT_TRUE(window.Image1->isHidden());
        EXPECT_TRUE(window.Image2->isHidden());
        EXPECT_FALSE(window.Panel4->isHidden());
        EXPECT_FALSE(window.Panel5->isHidden());
        EXPECT_FALSE(window.Panel6->isHidden());
        EXPECT_FALSE(window.Button3->isHidden());
        EXPECT_TRUE(window.ScrollBar1->isHidden());
        EXPECT_FALSE(window.MediaPlayer1->isHidden());
        EXPECT_FALSE(window.RadioGroup1->isHidden());
        EXPECT_FALSE(window.RadioButton4->isHidden());
    }

    // The video part of a capture: window pixels from x = 8, y = 9 on, which
    // are the image frame's from 1, 1 on.
    static QImage videoPart(const Bitmap& picture)
    {
        QImage video(735, 566, QImage::Format_RGB32);
        video.fill(Qt::gray);
        for (int y = 9; y < picture.height(); ++y)
            for (int x = 8; x < picture.width(); ++x) {
                const TColor c = picture.pixel(x, y);
                video.setPixel(x - 8, y - 9, qRgb(toolkit::redOf(c), toolkit::greenOf(c), toolkit::blueOf(c)));
            }
        return video;
    }

    static int numberInVideoPart(const Bitmap& picture) { return numbered::numberShownIn(videoPart(picture)); }

    // Files dropped onto the window, as a file manager drops them; whether
    // the window took the drag.
    bool drop(const QStringList& paths)
    {
        QMimeData dragged;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        dragged.setUrls(urls);
        QDragEnterEvent entered(QPoint(400, 300), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &entered);
        QDragMoveEvent moved(QPoint(410, 310), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &moved);
        if (!entered.isAccepted() || !moved.isAccepted())
            return false;
        QDropEvent dropped(QPointF(400, 300), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &dropped);
        // The file opens once the event loop is back.
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }

    TColor panelColourAt(int x, int y)
    {
        const QRgb colour = window.Panel5->grab().toImage().pixel(x, y);
        return toolkit::rgb(qRed(colour), qGreen(colour), qBlue(colour));
    }

    TMonitor2 window;
};

}  // namespace

TEST_F(VideoWindow, OpensTheRecordingOnTheImageFrameAtItsFirstFrame)
{
    openVideo(numbered::pathOf(numbered::longGopH264()));
    expectVideoMode();
    EXPECT_EQ(window.MediaPlayer1->mode(), TMediaPlayer::Mode::Stopped);
    EXPECT_EQ(window.MediaPlayer1->display(), window.Panel5);
    EXPECT_EQ(window.MediaPlayer1->displayRect(), QRect(1, 1, 735, 566));
    EXPECT_EQ(window.MediaPlayer1->frames(), 1);
    EXPECT_EQ(window.MediaPlayer1->Position(), 0);
    press(MediaButton::Step);
    EXPECT_EQ(window.MediaPlayer1->Position(), 1);
}

TEST_F(VideoWindow, CaptureRightAfterStartTakesTheWindowStripAndTheFrame)
{
    openNumberedVideoAt(5);
    const Bitmap& picture = capture();
    ASSERT_EQ(picture.width(), 735);
    ASSERT_EQ(picture.height(), 566);
    for (int i = 0; i < 566; ++i) {
        ASSERT_EQ(picture.pixel(0, i), toolkit::clWhite) << "column 0, row " << i;
        ASSERT_EQ(picture.pixel(std::min(i, 734), 0), toolkit::clWhite) << "row 0, column " << i;
    }
    for (int y = 1; y < 566; ++y)
        for (int x = 1; x <= 6; ++x)
            ASSERT_EQ(picture.pixel(x, y), kGrey) << x << "," << y;
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x < 735; ++x)
            ASSERT_EQ(picture.pixel(x, y), kGrey) << x << "," << y;
    // Column 7 and row 8 are the image frame's outermost line.
    for (int y = 8; y < 566; ++y)
        ASSERT_EQ(picture.pixel(7, y), panelColourAt(0, y - 8)) << "column 7, row " << y;
    for (int x = 7; x < 735; ++x)
        ASSERT_EQ(picture.pixel(x, 8), panelColourAt(x - 7, 0)) << "row 8, column " << x;
    EXPECT_NE(picture.pixel(7, 100), kGrey);
    EXPECT_EQ(numberInVideoPart(picture), 5);
}

TEST_F(VideoWindow, CaptureTakesTheFrameTurnedAsTheRecordingSays)
{
    const QString path = numbered::pathOf(numbered::turned("upright-phone.mp4", 90));
    ASSERT_EQ(numbered::declaredQuarterTurns(path), 1);
    openVideo(path);
    press(MediaButton::Step);
    const QImage video = videoPart(capture());
    EXPECT_EQ(numbered::markedCorner(video), 1);
    EXPECT_EQ(numbered::numberShownIn(numbered::turnedBack(video, 1)), 1);
}

TEST_F(VideoWindow, CaptureDrawsIntoAnExistingPictureClippedToItsSize)
{
    constexpr TColor kKept = 0x00123456;
    for (const QSize size : {QSize(300, 200), QSize(800, 600)}) {
        window.Image2->setPicture(Bitmap(size.width(), size.height(), kKept));
        openNumberedVideoAt(0);
        const Bitmap& picture = capture();
        ASSERT_EQ(QSize(picture.width(), picture.height()), size);
        EXPECT_EQ(picture.pixel(0, 0), kKept);
        EXPECT_EQ(picture.pixel(0, 150), kKept);
        EXPECT_EQ(picture.pixel(150, 0), kKept);
        EXPECT_EQ(picture.pixel(3, 3), kGrey);
        EXPECT_EQ(picture.pixel(100, 100) & 0xFF, 0u);  // frame 0: black blocks
        EXPECT_EQ(picture.pixel(size.width() - 1, size.height() - 1), size.width() > 735 ? kKept : 0u);
        if (size.width() > 735) {
            EXPECT_EQ(picture.pixel(735, 100), kKept);
            EXPECT_EQ(picture.pixel(100, 566), kKept);
            EXPECT_NE(picture.pixel(734, 100), kKept);
        }
    }
}

// The empty picture runs and line selections leave in a view that held
// none takes the frame as no picture does: a white one of the view's size.
TEST_F(VideoWindow, CaptureIntoAnEmptyPictureTakesTheFrame)
{
    window.Image2->pictureBitmap();  // what a line selection leaves
    openNumberedVideoAt(2);
    const Bitmap& picture = capture();
    ASSERT_EQ(QSize(picture.width(), picture.height()), QSize(735, 566));
    EXPECT_EQ(picture.pixel(0, 0), toolkit::clWhite);
    EXPECT_EQ(numberInVideoPart(picture), 2);
}

TEST_F(VideoWindow, CaptureIsSavedAsABitmapFileUnderTheNameChosen)
{
    openNumberedVideoAt(9);
    const QString path = numbered::scratchPath(QStringLiteral("captured.bmp"));
    testing_support::chooseFile(path);
    window.Button3Click(nullptr);
    const Bitmap saved = pictures::loadPicture(path);
    EXPECT_EQ(saved, *window.Image2->picture());
    EXPECT_EQ(numberInVideoPart(saved), 9);
    EXPECT_TRUE(window.Image2->isHidden());
}

// Next pressed at once after opening a recording heavy to decode, while its
// end is still being decoded beside the first frame, then back and a capture
// of what is shown; the same again after opening the recording anew.
TEST_F(VideoWindow, NextAtOnceAfterOpeningThenBackCapturesTheFrameBeforeTheLast)
{
    const numbered::Recording recording = numbered::highDefinitionInThreeGroups();
    const int last = recording.frames - 1;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        openVideo(numbered::pathOf(recording));
        press(MediaButton::Next);
        ASSERT_EQ(window.MediaPlayer1->Position(), last);
        press(MediaButton::Back);
        ASSERT_EQ(window.MediaPlayer1->Position(), last - 1);
        EXPECT_EQ(numberInVideoPart(capture()), last - 1);
    }
}

TEST_F(VideoWindow, CaptureTakesTheWindowNotWhatLiesOverIt)
{
    openNumberedVideoAt(0);
    QWidget cover;
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::red));
    cover.setGeometry(QRect(window.ClientArea->mapToGlobal(QPoint(0, 0)), QSize(400, 300)));
    cover.show();
    const Bitmap& picture = capture();
    EXPECT_EQ(picture.pixel(3, 3), kGrey);
    EXPECT_EQ(picture.pixel(100, 100) & 0xFF, 0u);
}

TEST_F(VideoWindow, OpeningAVideoLeavesThePicturesStateAsItIs)
{
    window.ProcessCount = 1;
    window.MarkedRow = 551;
    window.SelectedRow = 300;
    window.TracedRow = 300;
    window.GammaPercent = 150;
    window.Planes.setEntry(3, 10, 300, 77);
    window.Image2->setPicture(Bitmap(100, 80, 0x00ABCDEF));
    window.Image5->canvas().setPixel(20, 30, 0x0000FF00);
    window.Button2->show();
    window.Label16->setText(QStringLiteral("Обработанное изображение"));

    openVideo(numbered::pathOf(numbered::intraOnly()));
    expectVideoMode();
    EXPECT_EQ(window.ProcessCount, 1);
    EXPECT_EQ(window.MarkedRow, 551);
    EXPECT_EQ(window.SelectedRow, 300);
    EXPECT_EQ(window.TracedRow, 300);
    EXPECT_EQ(window.GammaPercent, 150);
    EXPECT_EQ(window.Planes.entry(3, 10, 300), 77);
    EXPECT_EQ(*window.Image2->picture(), Bitmap(100, 80, 0x00ABCDEF));
    EXPECT_EQ(window.Image5->picture()->pixel(20, 30), 0x0000FF00u);
    EXPECT_FALSE(window.Button2->isHidden());
    EXPECT_EQ(window.Label16->text(), QStringLiteral("Обработанное изображение"));
}

TEST_F(VideoWindow, CancellingTheDialogStillSwitchesToVideoMode)
{
    testing_support::cancelFileDialog();
    window.MuveClick(nullptr);
    expectVideoMode();
    EXPECT_EQ(window.MediaPlayer1->mode(), TMediaPlayer::Mode::NotOpen);
}

TEST_F(VideoWindow, AFileThatCannotBeOpenedIsReportedAndLeavesVideoMode)
{
    const QString path = numbered::scratchPath(QStringLiteral("notes.avi"));
    {
        QFile notes(path);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a recording\n");
    }
    testing_support::chooseFile(path);
    QString shown;
    testing_support::acceptErrorBox(&shown);
    window.Muve->trigger();
    // The handler has returned; the error is found after it and still shown.
    EXPECT_TRUE(window.MediaPlayer1->isOpening());
    EXPECT_TRUE(shown.isEmpty());
    waitUntilOpened();
    EXPECT_EQ(shown, QStringLiteral("Недопустимые данные во входном файле"));
    expectVideoMode();
    EXPECT_EQ(window.MediaPlayer1->mode(), TMediaPlayer::Mode::NotOpen);
    // The step size and the display rectangle were not set.
    EXPECT_EQ(window.MediaPlayer1->frames(), 0);
    EXPECT_TRUE(window.MediaPlayer1->displayRect().isEmpty());
}

// A dropped file opens as the menu opens a file chosen in its dialog: a
// picture by its extension, anything else as a recording; of several, the
// first; one that cannot be opened gets the menu's error box.
TEST_F(VideoWindow, ADroppedFileOpensAsTheMenuWould)
{
    const QString picture = numbered::scratchPath(QStringLiteral("dropped.png"));
    QImage(12, 10, QImage::Format_RGB32).save(picture, "PNG");
    ASSERT_TRUE(drop({numbered::pathOf(numbered::intraOnly()), picture}));
    waitUntilOpened();
    expectVideoMode();
    EXPECT_EQ(window.MediaPlayer1->mode(), TMediaPlayer::Mode::Stopped);
    EXPECT_EQ(window.MediaPlayer1->displayRect(), QRect(1, 1, 735, 566));
    EXPECT_EQ(window.MediaPlayer1->frames(), 1);

    window.ProcessCount = 1;
    ASSERT_TRUE(drop({picture}));
    EXPECT_FALSE(window.Image1->isHidden());
    EXPECT_TRUE(window.MediaPlayer1->isHidden());
    EXPECT_EQ(window.Image1->picture()->width(), 12);
    EXPECT_EQ(window.ProcessCount, 0);
    EXPECT_EQ(window.Label16->text(), QStringLiteral("Исходное изображение"));

    QString shown;
    testing_support::acceptErrorBox(&shown);
    ASSERT_TRUE(drop({numbered::scratchPath(QStringLiteral("missing.bmp"))}));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Не удаётся открыть файл"))) << shown.toStdString();
    EXPECT_TRUE(window.Image1->isHidden());  // as after a failed load from the menu

    QMimeData text;
    text.setText(QStringLiteral("no file"));
    QDragEnterEvent entered(QPoint(400, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &entered);
    EXPECT_FALSE(entered.isAccepted());
}

TEST_F(VideoWindow, OpeningAPictureHidesTheVideoWithoutClosingIt)
{
    openNumberedVideoAt(4);
    testing_support::cancelFileDialog();
    window.OpenClick(nullptr);
    EXPECT_TRUE(window.MediaPlayer1->isHidden());
    EXPECT_EQ(window.MediaPlayer1->mode(), TMediaPlayer::Mode::Stopped);
    EXPECT_EQ(window.MediaPlayer1->Position(), 4);
    // Back in video mode the next recording replaces it.
    openVideo(numbered::pathOf(numbered::longGopH264()));
    EXPECT_EQ(window.MediaPlayer1->Position(), 0);
    EXPECT_EQ(window.MediaPlayer1->Length(), 300);
}

// A picture in work with its marker drawn in both views, then a recording, a
// capture and a new opening: what is saved afterwards is the captured frame,
// pixel for pixel, whether the new opening loads a picture or is cancelled.
class CaptureAfterPictureWork : public VideoWindow, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { processing::Dialoga8 = &quantization; }
    void TearDown() override { processing::Dialoga8 = nullptr; }

    QString savedPicture(const QString& name, TColor colour)
    {
        const QString path = numbered::scratchPath(name);
        pictures::savePicture(Bitmap(720, 551, colour), path);
        return path;
    }

    void selectRow(int row)
    {
        window.ScrollBar1->setPosition(row);
        int announced = row;
        window.ScrollBar1Scroll(window.ScrollBar1, toolkit::scEndScroll, announced);
    }

    processing::TDialoga8 quantization;
};

TEST_P(CaptureAfterPictureWork, SavesTheCapturedFrameAsItWasCaptured)
{
    const bool loadsAPicture = GetParam();
    testing_support::chooseFile(savedPicture(QStringLiteral("in-work.bmp"), 0x00405060));
    window.OpenClick(nullptr);
    selectRow(300);
    testing_support::answerWith([](QDialog& dialog) { dynamic_cast<processing::TDialoga8&>(dialog).OKBtn->click(); });
    window.QuantClick(nullptr);
    selectRow(300);
    ASSERT_EQ(window.Image2->picture()->pixel(100, 300), toolkit::clBlack);

    openNumberedVideoAt(4);
    const Bitmap captured = capture();
    ASSERT_EQ(numberInVideoPart(captured), 4);

    if (loadsAPicture)
        testing_support::chooseFile(savedPicture(QStringLiteral("next.bmp"), 0x00102030));
    else
        testing_support::cancelFileDialog();
    window.OpenClick(nullptr);
    const QString path = numbered::scratchPath(QStringLiteral("saved-capture.bmp"));
    testing_support::chooseFile(path);
    window.N5Click(nullptr);
    EXPECT_EQ(pictures::loadPicture(path), captured);
    // The source view lost its marker either way: to the new picture, or to
    // the restore of its true colours.
    EXPECT_EQ(window.Image1->picture()->pixel(100, 300), loadsAPicture ? 0x00102030u : 0x00405060u);
}

INSTANTIATE_TEST_SUITE_P(NewOpening, CaptureAfterPictureWork, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "LoadsAPicture" : "IsCancelled";
                         });
