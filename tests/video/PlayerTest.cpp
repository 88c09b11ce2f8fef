// The media player control as the workbench and the student use it: opening,
// its buttons, and the frame on its display surface.

#include "NumberedRecordings.h"

#include "tests/support/Answers.h"

#include "toolkit/ModalSeam.h"
#include "video/ffmpeg/FrameSource.h"
#include "video/player/MediaPlayer.h"
#include "video/player/PositionReadout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

using video::player::MediaButton;
using video::player::TMediaPlayer;

namespace {

// Long enough for anything that is going to happen; the tests only wait for
// conditions, never measure how long they took. Where a press waits, it is
// for the player to be done with it, which comes also where a fault keeps
// the frame from coming: the frame is checked after, and fails at once.
constexpr int kPatience = 20000;

bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > kPatience)
            return false;
        QTest::qWait(5);
    }
    return true;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A window with a display surface and the player's row beneath it.
class PlayerWindow : public testing::Test {
protected:
    PlayerWindow()
    {
        window_.resize(420, 340);
        surface_->setGeometry(0, 0, 400, 300);
        // Mid grey reads as no frame at all.
        surface_->setAutoFillBackground(true);
        surface_->setPalette(QPalette(QColor(128, 128, 128)));
        player_->setGeometry(0, 305, 253, 30);
        player_->setDisplay(surface_);
        window_.show();
    }

    // As the workbench opens a recording, waiting until its first frame shows.
    void openToFirstFrame(const QString& path)
    {
        player_->FileName = path;
        player_->Open([this] {
            player_->setFrames(1);
            player_->setDisplayRect(QRect(1, 1, 320, 240));
        });
        ASSERT_TRUE(waitFor([this] { return !player_->isOpening() && !player_->isWaiting(); }));
    }

    // The picture of the frame shown is made anew at the rectangle's size.
    void setDisplayRect(const QRect& rect)
    {
        player_->setDisplayRect(rect);
        ASSERT_TRUE(waitFor([this] { return !player_->isWaiting(); }));
    }

    // ... and until it has been read whole, so that every press acts at once.
    void open(const QString& path)
    {
        openToFirstFrame(path);
        ASSERT_TRUE(waitFor([this] { return player_->knowsLength(); }));
    }

    // Each press waits until its frame shows: it is decoded meanwhile, or
    // the whole recording read, with the window answering.
    void press(MediaButton which, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            player_->button(which)->click();
            ASSERT_TRUE(waitFor([this] { return !player_->isWaiting(); }));
        }
    }

    // The number of the frame the surface shows, read from its pixels.
    int shownFrame() const { return numbered::numberShownIn(surface_->grab().toImage().copy(player_->displayRect())); }

    // The text of the error box the opening ends in.
    std::string openFailure(const QString& path)
    {
        QString shown;
        testing_support::acceptErrorBox(&shown);
        player_->FileName = path;
        player_->Open();
        EXPECT_TRUE(waitFor([this] { return !player_->isOpening(); }));
        if (toolkit::pendingModalAnswers() > 0) {
            toolkit::dropModalAnswers();
            return "(opened)";
        }
        return shown.toStdString();
    }

    QWidget window_;
    QWidget* surface_ = new QWidget(&window_);
    TMediaPlayer* player_ = new TMediaPlayer(&window_);
};

class PlayerOnRecording : public PlayerWindow, public testing::WithParamInterface<numbered::Recording> {
protected:
    void SetUp() override { open(numbered::pathOf(GetParam())); }
    int last() const { return GetParam().frames - 1; }
};

}  // namespace

TEST_P(PlayerOnRecording, OpensOnTheFirstFrameWithoutPlaying)
{
    EXPECT_EQ(player_->Length(), GetParam().frames);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Stopped);
    QTest::qWait(120);
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_P(PlayerOnRecording, StepAndBackMoveByExactlyOneFrame)
{
    for (int frame = 1; frame <= 12; ++frame) {
        press(MediaButton::Step);
        ASSERT_EQ(shownFrame(), frame);
    }
    for (int frame = 11; frame >= 5; --frame) {
        press(MediaButton::Back);
        ASSERT_EQ(shownFrame(), frame);
    }
    EXPECT_EQ(player_->Position(), 5);
}

TEST_P(PlayerOnRecording, BackStepsFromTheEndCrossTheKeyframe)
{
    press(MediaButton::Next);
    ASSERT_EQ(shownFrame(), last());
    // 299 .. 240 on the long recordings, across the keyframe at 250; 59 .. 0
    // on the short ones, across those at 48 and 24.
    for (int frame = last() - 1; frame >= last() - 59; --frame) {
        press(MediaButton::Back);
        ASSERT_EQ(shownFrame(), frame);
    }
}

TEST_P(PlayerOnRecording, StepsCrossTheKeyframeForward)
{
    player_->setFrames(last() - 10);
    press(MediaButton::Step);
    ASSERT_EQ(shownFrame(), last() - 10);
    player_->setFrames(1);
    for (int frame = last() - 9; frame <= last(); ++frame) {
        press(MediaButton::Step);
        ASSERT_EQ(shownFrame(), frame);
    }
    press(MediaButton::Step);
    EXPECT_EQ(shownFrame(), last());
    player_->setFrames(3);
    press(MediaButton::Back);
    EXPECT_EQ(shownFrame(), last() - 3);
}

TEST_P(PlayerOnRecording, EveryFrameIsExactAcrossKeyframesBothWays)
{
    // Forward over the keyframe at 24, back over it, then from the end back
    // over the keyframe at 48 (250 on the long recordings).
    for (int frame = 1; frame <= 30; ++frame) {
        press(MediaButton::Step);
        ASSERT_EQ(shownFrame(), frame);
    }
    for (int frame = 29; frame >= 20; --frame) {
        press(MediaButton::Back);
        ASSERT_EQ(shownFrame(), frame);
    }
    press(MediaButton::Next);
    ASSERT_EQ(player_->Position(), last());
    ASSERT_EQ(shownFrame(), last());
    const int acrossLastKeyframe = last() < 100 ? 15 : 55;
    for (int frame = last() - 1; frame >= last() - acrossLastKeyframe; --frame) {
        press(MediaButton::Back);
        ASSERT_EQ(player_->Position(), frame);
        ASSERT_EQ(shownFrame(), frame);
    }
    press(MediaButton::Prev);
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_P(PlayerOnRecording, NextGoesToTheLastFramePreviousToTheFirst)
{
    press(MediaButton::Step, 3);
    press(MediaButton::Next);
    EXPECT_EQ(player_->Position(), last());
    EXPECT_EQ(shownFrame(), last());
    press(MediaButton::Prev);
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_EQ(shownFrame(), 0);
    press(MediaButton::Back);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_P(PlayerOnRecording, PlayAtTheEndStartsAgainFromTheBeginning)
{
    press(MediaButton::Next);
    int lowest = last();
    QObject::connect(player_, &TMediaPlayer::positionChanged, [&](int frame) { lowest = std::min(lowest, frame); });
    press(MediaButton::Play);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Playing);
    EXPECT_EQ(lowest, 0);
    ASSERT_TRUE(waitFor([&] { return player_->Position() >= 3; }));
    // Stop halts where it is.
    press(MediaButton::Stop);
    const int stoppedAt = player_->Position();
    QTest::qWait(150);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Stopped);
    EXPECT_EQ(player_->Position(), stoppedAt);
    EXPECT_EQ(shownFrame(), stoppedAt);
    // Play goes on from there.
    press(MediaButton::Play);
    ASSERT_TRUE(waitFor([&] { return player_->Position() > stoppedAt; }));
    EXPECT_GT(lowest, -1);
    EXPECT_EQ(lowest, 0);
}

TEST_P(PlayerOnRecording, PausePausesAndResumes)
{
    press(MediaButton::Play);
    ASSERT_TRUE(waitFor([&] { return player_->Position() >= 2; }));
    press(MediaButton::Pause);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Paused);
    const int pausedAt = player_->Position();
    QTest::qWait(150);
    EXPECT_EQ(player_->Position(), pausedAt);
    press(MediaButton::Pause);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Playing);
    ASSERT_TRUE(waitFor([&] { return player_->Position() > pausedAt; }));
    press(MediaButton::Step);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Stopped);
}

TEST_P(PlayerOnRecording, StepSizeIsATenthOfTheRecordingUntilSet)
{
    player_->setFrames(0);
    press(MediaButton::Step);
    EXPECT_EQ(shownFrame(), GetParam().frames / 10);
}

INSTANTIATE_TEST_SUITE_P(Recordings, PlayerOnRecording, testing::ValuesIn(numbered::everyKind()), numbered::nameOf);

namespace {

class PlayerOnLongRecording : public PlayerWindow, public testing::WithParamInterface<numbered::Recording> {
protected:
    QString readout() const { return player_->positionReadout()->text(); }
    // Where the recording has not been read whole yet, its count is not given.
    QString readoutOf(int frame) const
    {
        return video::player::positionText(frame,
                                           player_->knowsLength() ? std::optional(GetParam().frames) : std::nullopt,
                                           GetParam().format.framesPerSecond);
    }
};

}  // namespace

// The presses at once after opening, before the whole index has been read:
// each shows exactly its frame, and the readout the right frame of the right
// count, or of a count not known yet. Where the container lists every packet
// the count is known from the start; elsewhere next waits for the whole
// index, with the window answering.
TEST_P(PlayerOnLongRecording, FirstPressesAfterOpeningShowTheirExactFrames)
{
    openToFirstFrame(numbered::pathOf(GetParam()));
    const int last = GetParam().frames - 1;
    if (numbered::listsEveryPacket(GetParam())) {
        EXPECT_EQ(player_->Length(), GetParam().frames);
    }
    EXPECT_EQ(readout(), readoutOf(0));
    struct Press {
        MediaButton button;
        int frame;
    };
    for (const Press& pressed :
         {Press{MediaButton::Step, 1}, Press{MediaButton::Back, 0}, Press{MediaButton::Next, last},
          Press{MediaButton::Back, last - 1}, Press{MediaButton::Step, last}, Press{MediaButton::Prev, 0},
          Press{MediaButton::Step, 1}}) {
        press(pressed.button);
        ASSERT_EQ(player_->Position(), pressed.frame) << static_cast<int>(pressed.button);
        ASSERT_EQ(shownFrame(), pressed.frame);
        ASSERT_EQ(readout(), readoutOf(pressed.frame));
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, PlayerOnLongRecording, testing::ValuesIn(numbered::longRecordings()),
                         numbered::nameOf);

// An hour-long recording, looped from a short one, in a container that lists
// no packets. Opening returns at once, and the window goes on answering (a
// timer keeps firing) while the first frame is decoded and while the whole
// recording is read after it; until then the readout gives no count, and
// next waits for it without holding the window.
class PlayerOnLoopedRecording : public PlayerWindow, public testing::WithParamInterface<const char*> {
protected:
    QString readout() const { return player_->positionReadout()->text(); }
};

TEST_P(PlayerOnLoopedRecording, AnswersWhileAnHourLongRecordingOpensAndIsRead)
{
    constexpr int kCopies = 100;
    const numbered::Recording looped = numbered::longRecordings().front();
    const int frames = looped.frames;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    int ticksWhenOpened = -1;
    player_->FileName = numbered::loopedLongRecording(QString::fromLatin1(GetParam()), kCopies);
    player_->Open([&] {
        ticksWhenOpened = ticks;
        player_->setDisplayRect(QRect(1, 1, 320, 240));
    });
    EXPECT_TRUE(player_->isOpening());
    EXPECT_FALSE(player_->button(MediaButton::Step)->isEnabled());
    ASSERT_TRUE(waitFor([this] { return !player_->isOpening() && !player_->isWaiting(); }));
    EXPECT_GT(ticksWhenOpened, 0);
    EXPECT_EQ(shownFrame(), 0);
    EXPECT_EQ(readout(), QStringLiteral("Кадр 1 из … · 0:00,00"));
    const int ticksWhileRead = ticks;
    player_->button(MediaButton::Next)->click();
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_TRUE(player_->isWaiting());
    EXPECT_EQ(readout(), QStringLiteral("Читается вся видеозапись…"));
    ASSERT_TRUE(waitFor([this] { return !player_->isWaiting(); }));
    EXPECT_GT(ticks, ticksWhileRead);
    EXPECT_TRUE(player_->knowsLength());
    EXPECT_EQ(player_->Length(), kCopies * frames);
    EXPECT_EQ(player_->Position(), kCopies * frames - 1);
    EXPECT_EQ(shownFrame(), frames - 1);
    EXPECT_EQ(readout(),
              video::player::positionText(kCopies * frames - 1, kCopies * frames, looped.format.framesPerSecond));
}

INSTANTIATE_TEST_SUITE_P(Containers, PlayerOnLoopedRecording, testing::Values("looped.mkv", "looped.ts"),
                         [](const testing::TestParamInfo<const char*>& tested) {
                             return std::string(tested.param).substr(7);
                         });

// A recording whose name is not UTF-8 opens, goes to its last frame right
// after opening (which a second reader of the file decodes beside the first)
// and back, by the name's own bytes.
TEST_F(PlayerWindow, StepsARecordingWhoseNameIsNotUtf8ToItsEndAndBack)
{
    const numbered::Recording recording = numbered::longGopH264();
    openToFirstFrame(numbered::copiedUnderBytes(recording, "\xff\xfe player.mp4"));
    ASSERT_EQ(shownFrame(), 0);
    press(MediaButton::Next);
    EXPECT_EQ(player_->Position(), recording.frames - 1);
    EXPECT_EQ(shownFrame(), recording.frames - 1);
    press(MediaButton::Back);
    EXPECT_EQ(shownFrame(), recording.frames - 1 - player_->frames());
    press(MediaButton::Prev);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_F(PlayerWindow, PlaysToTheLastFrameAndStops)
{
    open(numbered::pathOf(numbered::intraOnly()));
    player_->setFrames(40);
    press(MediaButton::Step);
    press(MediaButton::Play);
    ASSERT_TRUE(waitFor([&] { return player_->mode() == TMediaPlayer::Mode::Stopped; }));
    EXPECT_EQ(player_->Position(), 59);
    EXPECT_EQ(shownFrame(), 59);
}

TEST_F(PlayerWindow, SkipsFramesThatAreLateInsteadOfFallingBehind)
{
    open(numbered::pathOf(numbered::intraOnly()));
    press(MediaButton::Play);
    ASSERT_TRUE(waitFor([&] { return player_->Position() >= 1; }));
    // A handler holding the thread for 0.4 s: ten frames fall due meanwhile.
    QThread::msleep(400);
    const int before = player_->Position();
    ASSERT_TRUE(waitFor([&] { return player_->Position() != before; }));
    EXPECT_GE(player_->Position(), before + 5);
    EXPECT_GE(player_->droppedFrames(), 4);
}

TEST_F(PlayerWindow, PlaysWhatARecordingCutShortStillHolds)
{
    const QByteArray whole = bytesOf(numbered::pathOf(numbered::longGopMpeg4()));
    const QString path = numbered::scratchPath(QStringLiteral("cut-short.mkv"));
    writeBytes(path, whole.left(whole.size() * 6 / 10));
    open(path);
    EXPECT_GT(player_->Length(), 100);
    EXPECT_LT(player_->Length(), 300);
    press(MediaButton::Next);
    const int end = player_->Position();
    EXPECT_GE(end, player_->Length() - 2);
    press(MediaButton::Back, 10);
    EXPECT_EQ(shownFrame(), end - 10);
    press(MediaButton::Play);
    ASSERT_TRUE(waitFor([&] { return player_->mode() == TMediaPlayer::Mode::Stopped; }));
    EXPECT_GE(player_->Position(), end);
    press(MediaButton::Prev);
    EXPECT_EQ(shownFrame(), 0);
}

TEST_F(PlayerWindow, EnablesTheButtonsTheOpenedFileSupports)
{
    const auto enabledButtons = [this] {
        QString enabled;
        for (int i = 0; i < video::player::kMediaButtonCount; ++i)
            enabled += player_->button(static_cast<MediaButton>(i))->isEnabled() ? QChar('1') : QChar('0');
        return enabled;
    };
    EXPECT_EQ(enabledButtons(), QStringLiteral("000000000"));
    open(numbered::pathOf(numbered::intraOnly()));
    EXPECT_EQ(enabledButtons(), QStringLiteral("111111100"));
    openFailure(numbered::scratchPath(QStringLiteral("missing.avi")));
    EXPECT_EQ(enabledButtons(), QStringLiteral("000000000"));
}

TEST_F(PlayerWindow, LaysTheNineButtonsOutInOneRow)
{
    int left = 0;
    for (int i = 0; i < video::player::kMediaButtonCount; ++i) {
        const QRect place = player_->button(static_cast<MediaButton>(i))->geometry();
        EXPECT_EQ(place.left(), left);
        EXPECT_EQ(place.height(), 30);
        EXPECT_GE(place.width(), 28);
        left = place.right() + 1;
    }
    EXPECT_EQ(left, 253);
}

TEST_F(PlayerWindow, ShowsTheVideoOnlyTogetherWithItsButtons)
{
    open(numbered::pathOf(numbered::intraOnly()));
    press(MediaButton::Step, 3);
    player_->hide();
    EXPECT_EQ(shownFrame(), -1);
    player_->show();
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(PlayerWindow, ScalesTheVideoToTheDisplayRectangle)
{
    open(numbered::pathOf(numbered::longGopH264()));
    player_->setDisplayRect(QRect(10, 20, 200, 150));
    press(MediaButton::Step, 2);
    EXPECT_EQ(shownFrame(), 2);
    const QImage shown = surface_->grab().toImage();
    EXPECT_EQ(shown.pixel(10, 20), qRgb(0, 0, 0));  // frame 2: bit 0 black
}

namespace {

struct Turn {
    const char* fileName;
    double written;  // the display matrix's angle given to the writer
    int clockwise;   // the quarter turns the file then asks for
};

void PrintTo(const Turn& turn, std::ostream* out) { *out << turn.fileName; }

class TurnedRecording : public PlayerWindow, public testing::WithParamInterface<Turn> {
protected:
    void SetUp() override
    {
        const QString path = numbered::pathOf(numbered::turned(GetParam().fileName, GetParam().written));
        ASSERT_EQ(numbered::declaredQuarterTurns(path), GetParam().clockwise);
        open(path);
    }

    QImage shownIn(const QRect& area) const { return surface_->grab().toImage().copy(area); }
    int uprightNumberIn(const QImage& shown) const
    {
        return numbered::numberShownIn(numbered::turnedBack(shown, GetParam().clockwise));
    }
};

}  // namespace

TEST_P(TurnedRecording, ShowsTheFramesTurnedAsTheRecordingSays)
{
    const QImage first = shownIn(player_->displayRect());
    EXPECT_EQ(numbered::markedCorner(first), GetParam().clockwise);
    EXPECT_EQ(uprightNumberIn(first), 0);
    press(MediaButton::Step, 2);
    const QImage third = shownIn(player_->displayRect());
    EXPECT_EQ(numbered::markedCorner(third), GetParam().clockwise);
    EXPECT_EQ(uprightNumberIn(third), 2);
}

TEST_P(TurnedRecording, TakesTheTurnedSizeWithoutADisplayRectangle)
{
    setDisplayRect(QRect());
    const QSize turnedSize = GetParam().clockwise % 2 ? QSize(120, 160) : QSize(160, 120);
    const QImage shown = shownIn(QRect(QPoint(0, 0), turnedSize));
    EXPECT_EQ(numbered::markedCorner(shown), GetParam().clockwise);
    EXPECT_EQ(uprightNumberIn(shown), 0);
    const QImage surface = surface_->grab().toImage();
    EXPECT_EQ(surface.pixel(turnedSize.width() + 2, 2), qRgb(128, 128, 128));
    EXPECT_EQ(surface.pixel(2, turnedSize.height() + 2), qRgb(128, 128, 128));
}

// This library's MP4 writer stores the matrix so that it reads back as the
// opposite angle; each case says what the file then declares. A phone held
// upright declares -90 degrees: a quarter turn clockwise.
INSTANTIATE_TEST_SUITE_P(Recordings, TurnedRecording,
                         testing::Values(Turn{"upright-phone.mp4", 90, 1}, Turn{"upside-down.mp4", 180, 2},
                                         Turn{"turned-left.mp4", -90, 3}, Turn{"nearly-upright-phone.mp4", 80, 1}),
                         [](const testing::TestParamInfo<Turn>& tested) {
                             std::string name = tested.param.fileName;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

namespace {

struct BrokenFile {
    const char* name;
    std::function<void(const QString& path)> make;
    std::string expectedText;  // "<path>" stands for the file's path
};

void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.name; }

// A sound-only WAVE file: one second of 16-bit silence at 8 kHz.
QByteArray silentWave()
{
    constexpr quint32 samples = 8000;
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + 2 * samples);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(2 * samples);
    return wave + QByteArray(2 * samples, '\0');
}

class OpenFailure : public PlayerWindow, public testing::WithParamInterface<BrokenFile> {};

}  // namespace

TEST_P(OpenFailure, FailsWithTheLibrarysTextAndLeavesNothingOpen)
{
    open(numbered::pathOf(numbered::intraOnly()));
    const QString path = numbered::scratchPath(QString::fromLatin1(GetParam().name));
    GetParam().make(path);
    EXPECT_EQ(QString::fromStdString(openFailure(path)),
              QString::fromStdString(GetParam().expectedText).replace(QStringLiteral("<path>"), path));
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::NotOpen);
    EXPECT_EQ(player_->Length(), 0);
    EXPECT_FALSE(player_->button(MediaButton::Play)->isEnabled());
    EXPECT_EQ(shownFrame(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFailure,
    testing::Values(
        BrokenFile{"text.avi", [](const QString& path) { writeBytes(path, "not a recording at all\n"); },
                   "Недопустимые данные во входном файле"},
        BrokenFile{"empty.mp4", [](const QString& path) { writeBytes(path, {}); },
                   "Недопустимые данные во входном файле"},
        BrokenFile{"truncated.mp4",
                   [](const QString& path) {
                       const QByteArray whole = bytesOf(numbered::pathOf(numbered::longGopH264()));
                       writeBytes(path, whole.left(whole.size() / 2));
                   },
                   "Недопустимые данные во входном файле"},
        BrokenFile{"folder.avi", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
                   "Не удаётся открыть \"<path>\": это папка, а не обычный файл"},
        // Refused at once: opened, a pipe nobody writes to would hold the
        // opening for ever.
        BrokenFile{"pipe.avi",
                   [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
                   "Не удаётся открыть \"<path>\": это именованный канал, а не обычный файл"},
        BrokenFile{
            "device.avi",
            [](const QString& path) { ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path).constData()), 0); },
            "Не удаётся открыть \"<path>\": это устройство, а не обычный файл"},
        BrokenFile{"missing.avi", [](const QString&) {}, "Нет такого файла или каталога"},
        BrokenFile{"sound.wav", [](const QString& path) { writeBytes(path, silentWave()); },
                   "В файле нет видеопотока"}),
    [](const auto& tested) {
        std::string name = tested.param.name;
        return name.substr(0, name.find('.'));
    });

namespace {

// The player where the workbench has it: at 4,608 of a right-hand panel of
// 257 x 673, with a button standing before it in the tab order.
class PlayerOnPanel : public PlayerWindow {
protected:
    PlayerOnPanel()
    {
        window_.resize(420, 673);
        before_->setGeometry(300, 10, 80, 25);
        before_->show();
        player_->setGeometry(4, 608, 253, 30);
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QString readout() const { return player_->positionReadout()->text(); }
    bool held(MediaButton which) const { return player_->button(which)->isChecked(); }
    // A raised face is white along its top edge, a sunken one black.
    bool drawnSunken(MediaButton which) const
    {
        return player_->button(which)->grab().toImage().pixel(0, 0) == qRgb(0, 0, 0);
    }

    // A key pressed and released where the keyboard focus is.
    void key(Qt::Key which) const { QTest::keyClick(QApplication::focusWidget(), which); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QWidget* buttonWidget(MediaButton which) const { return player_->button(which); }

    QPushButton* before_ = new QPushButton(QStringLiteral("before"), &window_);
};

}  // namespace

TEST(PositionText, CountsFramesFromOneAndGivesTheFramesTime)
{
    struct Case {
        int frame;
        std::optional<int> frameCount;  // none while the recording is still being read
        double framesPerSecond;
        const char* text;
    };
    for (const Case& tested : {
             Case{0, 1, 25, "Кадр 1 из 1 · 0:00,00"},
             Case{23, 250, 25, "Кадр 24 из 250 · 0:00,92"},
             Case{1499, 1500, 25, "Кадр 1500 из 1500 · 0:59,96"},
             Case{1500, 1501, 25, "Кадр 1501 из 1501 · 1:00,00"},
             Case{2997, 3000, 30000.0 / 1001, "Кадр 2998 из 3000 · 1:39,99"},
             // 10.01 s exactly, which the division by the rate puts a hair below.
             Case{240, 1000, 24000.0 / 1001, "Кадр 241 из 1000 · 0:10,01"},
             Case{89999, 90001, 25, "Кадр 90000 из 90001 · 59:59,96"},
             Case{90000, 90001, 25, "Кадр 90001 из 90001 · 1:00:00,00"},
             Case{179999, 180000, 25, "Кадр 180000 из 180000 · 1:59:59,96"},
             Case{905000, 905001, 25, "Кадр 905001 из 905001 · 10:03:20,00"},
             Case{23, std::nullopt, 25, "Кадр 24 из … · 0:00,92"},
         })
        EXPECT_EQ(video::player::positionText(tested.frame, tested.frameCount, tested.framesPerSecond).toStdString(),
                  tested.text)
            << tested.frame << " at " << tested.framesPerSecond;
}

TEST(WaitingText, SaysWhatAPressWaitsFor)
{
    struct Case {
        std::optional<int> frame;  // none where the whole recording is waited for
        std::optional<int> frameCount;
        const char* text;
    };
    for (const Case& tested : {
             Case{299, 300, "Ждёт кадр 300 из 300…"},
             Case{0, 1, "Ждёт кадр 1 из 1…"},
             Case{4, std::nullopt, "Ждёт кадр 5…"},
             Case{std::nullopt, std::nullopt, "Читается вся видеозапись…"},
             Case{std::nullopt, 300, "Читается вся видеозапись…"},
         })
        EXPECT_EQ(video::player::waitingText(tested.frame, tested.frameCount).toStdString(), tested.text);
}

TEST_F(PlayerOnPanel, ReadoutFollowsEveryMove)
{
    EXPECT_EQ(readout(), QString());
    open(numbered::pathOf(numbered::intraOnly()));
    EXPECT_EQ(readout(), QStringLiteral("Кадр 1 из 60 · 0:00,00"));
    struct Move {
        MediaButton button;
        int times;
        const char* text;
    };
    for (const Move& move : {
             Move{MediaButton::Step, 3, "Кадр 4 из 60 · 0:00,12"},
             Move{MediaButton::Back, 1, "Кадр 3 из 60 · 0:00,08"},
             Move{MediaButton::Next, 1, "Кадр 60 из 60 · 0:02,36"},
             Move{MediaButton::Step, 1, "Кадр 60 из 60 · 0:02,36"},
             Move{MediaButton::Prev, 1, "Кадр 1 из 60 · 0:00,00"},
             Move{MediaButton::Back, 1, "Кадр 1 из 60 · 0:00,00"},
         }) {
        press(move.button, move.times);
        EXPECT_EQ(readout(), QString::fromUtf8(move.text)) << static_cast<int>(move.button);
    }
    openFailure(numbered::scratchPath(QStringLiteral("missing.avi")));
    EXPECT_EQ(readout(), QString());
}

// An MP4 cut short with its index ahead of the data lists frames whose data
// is gone. Once decoding finds the real end, the count and the readout follow
// it, and that end behaves as any end.
class CutShortWithIndexAhead : public PlayerOnPanel, public testing::WithParamInterface<int> {
protected:
    QString readoutOf(int frame) const
    {
        return video::player::positionText(frame, player_->Length(),
                                           numbered::indexAtTheFront().format.framesPerSecond);
    }
};

// The packets of the file that the library can still read, as the player's
// index counts them before decoding finds how many of them it can show.
int packetsReadable(const QString& path)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    int packets = 0;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
        packets += packet->stream_index == 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&input);
    return packets;
}

TEST_P(CutShortWithIndexAhead, CountsOnlyTheFramesItCanShow)
{
    const QByteArray whole = bytesOf(numbered::pathOf(numbered::indexAtTheFront()));
    const QString path = numbered::scratchPath(QStringLiteral("index-ahead-cut-%1.mp4").arg(GetParam()));
    writeBytes(path, whole.left(whole.size() * GetParam() / 100));
    open(path);
    // The end is decoded ahead right after opening, maybe before the open
    // is done: the readout follows before any press.
    const int listed = packetsReadable(path);
    ASSERT_GT(listed, 0);
    ASSERT_TRUE(waitFor([&] { return player_->Length() < listed && readout() == readoutOf(0); }));
    press(MediaButton::Next);
    const int last = player_->Position();
    EXPECT_EQ(player_->Length(), last + 1);
    // Only the frames of the packet cut through, and of those that refer to
    // it, are lost.
    EXPECT_GE(last + 1, listed - 2);
    EXPECT_EQ(shownFrame(), last);
    EXPECT_EQ(readout(), readoutOf(last));
    press(MediaButton::Step);
    EXPECT_EQ(player_->Position(), last);
    press(MediaButton::Back);
    EXPECT_EQ(shownFrame(), last - 1);
    EXPECT_EQ(readout(), readoutOf(last - 1));
    press(MediaButton::Next);
    EXPECT_EQ(shownFrame(), last);
    EXPECT_EQ(readout(), readoutOf(last));
}

INSTANTIATE_TEST_SUITE_P(PercentKept, CutShortWithIndexAhead, testing::Values(50, 99));

// The end found while the recording is still opening, before the player
// takes it over, is told through the mailbox all the same.
TEST(CountSettled, NewsBeforeTheRecordingIsTakenOverIsKept)
{
    const QByteArray whole = bytesOf(numbered::pathOf(numbered::indexAtTheFront()));
    const QString path = numbered::scratchPath(QStringLiteral("index-ahead-cut-unheard.mp4"));
    writeBytes(path, whole.left(whole.size() / 2));
    auto news = std::make_shared<video::Mailbox>([] {});
    video::ffmpeg::FrameSource source(path, news);
    const int listed = packetsReadable(path);
    ASSERT_EQ(source.frame(0).number, 0);
    ASSERT_TRUE(waitFor([&] { return source.framesKnown() < listed; }));
    EXPECT_TRUE(news->holds(video::Mailbox::News::countSettled));
}

TEST_F(PlayerOnPanel, ReadoutStandsBelowTheRowWithinThePanel)
{
    open(numbered::pathOf(numbered::intraOnly()));
    press(MediaButton::Next);
    const QLabel* line = player_->positionReadout();
    EXPECT_EQ(player_->geometry(), QRect(4, 608, 253, 30));
    EXPECT_EQ(line->parentWidget(), player_->parentWidget());
    EXPECT_TRUE(line->isVisible());
    EXPECT_GE(line->y(), 638);
    EXPECT_LE(line->geometry().bottom(), 672);
    EXPECT_GE(line->fontMetrics().horizontalAdvance(line->text()), 100);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
    // It goes away and comes back with the row, and follows it elsewhere.
    player_->hide();
    EXPECT_FALSE(line->isVisible());
    player_->show();
    EXPECT_TRUE(line->isVisible());
    QWidget elsewhere(&window_);
    elsewhere.setGeometry(0, 0, 400, 100);
    elsewhere.show();
    player_->setParent(&elsewhere);
    player_->setGeometry(10, 20, 253, 30);
    player_->show();
    EXPECT_EQ(line->parentWidget(), &elsewhere);
    EXPECT_EQ(line->x(), 10);
    EXPECT_GE(line->y(), 50);
    EXPECT_TRUE(line->isVisible());
}

TEST_F(PlayerOnPanel, EachButtonNamesItselfInItsTooltip)
{
    const char* const names[] = {"Воспроизведение", "Пауза",      "Стоп",   "В конец", "В начало",
                                 "Кадр вперёд",     "Кадр назад", "Запись", "Извлечь"};
    for (int i = 0; i < video::player::kMediaButtonCount; ++i)
        EXPECT_EQ(player_->button(static_cast<MediaButton>(i))->toolTip(), QString::fromUtf8(names[i]));
}

TEST_F(PlayerOnPanel, PlayStaysDownWhilePlayingAndPauseWhilePaused)
{
    open(numbered::pathOf(numbered::intraOnly()));
    struct Press {
        MediaButton button;
        bool playDown;
        bool pauseDown;
    };
    // Play pressed again while playing stays down; a step ends playing.
    for (const Press& step : {Press{MediaButton::Play, true, false}, Press{MediaButton::Play, true, false},
                              Press{MediaButton::Pause, false, true}, Press{MediaButton::Pause, true, false},
                              Press{MediaButton::Stop, false, false}, Press{MediaButton::Play, true, false},
                              Press{MediaButton::Step, false, false}}) {
        press(step.button);
        const int pressed = static_cast<int>(step.button);
        EXPECT_EQ(held(MediaButton::Play), step.playDown) << pressed;
        EXPECT_EQ(drawnSunken(MediaButton::Play), step.playDown) << pressed;
        EXPECT_EQ(held(MediaButton::Pause), step.pauseDown) << pressed;
        EXPECT_EQ(drawnSunken(MediaButton::Pause), step.pauseDown) << pressed;
    }
}

TEST_F(PlayerOnPanel, AtTheEndOfPlayingShowsTheLastFrameAndPlayComesUp)
{
    open(numbered::pathOf(numbered::intraOnly()));
    player_->setFrames(50);
    press(MediaButton::Step);
    press(MediaButton::Play);
    EXPECT_TRUE(held(MediaButton::Play));
    ASSERT_TRUE(waitFor([&] { return player_->mode() == TMediaPlayer::Mode::Stopped; }));
    EXPECT_EQ(readout(), QStringLiteral("Кадр 60 из 60 · 0:02,36"));
    EXPECT_FALSE(held(MediaButton::Play));
    EXPECT_FALSE(drawnSunken(MediaButton::Play));
}

TEST_F(PlayerOnPanel, TabReachesTheButtonsThatCanBePressed)
{
    before_->setFocus(Qt::OtherFocusReason);
    // Nothing open: every button is disabled and Tab passes the row by.
    key(Qt::Key_Tab);
    EXPECT_FALSE(player_->isAncestorOf(focused()));
    open(numbered::pathOf(numbered::intraOnly()));
    before_->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i <= static_cast<int>(MediaButton::Back); ++i) {
        key(Qt::Key_Tab);
        ASSERT_EQ(focused(), buttonWidget(static_cast<MediaButton>(i))) << i;
    }
    // Record and eject cannot be pressed; Tab leaves the row after back.
    key(Qt::Key_Tab);
    EXPECT_FALSE(player_->isAncestorOf(focused()));
    key(Qt::Key_Backtab);
    EXPECT_EQ(focused(), buttonWidget(MediaButton::Back));
}

TEST_F(PlayerOnPanel, TheFocusedButtonShowsAFocusFrame)
{
    open(numbered::pathOf(numbered::intraOnly()));
    const QImage unfocused = player_->button(MediaButton::Step)->grab().toImage();
    buttonWidget(MediaButton::Step)->setFocus(Qt::TabFocusReason);
    const QImage focusedFace = player_->button(MediaButton::Step)->grab().toImage();
    EXPECT_NE(focusedFace, unfocused);
    EXPECT_EQ(unfocused.pixel(3, 3), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(focusedFace.pixel(3, 3), qRgb(0, 0, 0));
    buttonWidget(MediaButton::Pause)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(player_->button(MediaButton::Step)->grab().toImage(), unfocused);
}

TEST_F(PlayerOnPanel, SpaceAndEnterPressTheFocusedButton)
{
    open(numbered::pathOf(numbered::intraOnly()));
    buttonWidget(MediaButton::Step)->setFocus(Qt::TabFocusReason);
    int frame = 0;
    for (const Qt::Key pressing : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        key(pressing);
        ASSERT_TRUE(waitFor([this] { return !player_->isWaiting(); }));
        EXPECT_EQ(player_->Position(), ++frame) << pressing;
        EXPECT_EQ(shownFrame(), frame);
    }
    buttonWidget(MediaButton::Play)->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Playing);
}

TEST_F(PlayerOnPanel, LeftAndRightMoveAlongTheRowAndStopAtItsEnds)
{
    open(numbered::pathOf(numbered::intraOnly()));
    buttonWidget(MediaButton::Play)->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Left);
    EXPECT_EQ(focused(), buttonWidget(MediaButton::Play));
    for (int i = 1; i <= static_cast<int>(MediaButton::Back); ++i) {
        key(Qt::Key_Right);
        ASSERT_EQ(focused(), buttonWidget(static_cast<MediaButton>(i))) << i;
    }
    // Record and eject cannot take the focus: back is the end of the row.
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), buttonWidget(MediaButton::Back));
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(focused(), buttonWidget(MediaButton::Prev));
    // Moving the focus presses nothing.
    EXPECT_EQ(player_->Position(), 0);
    EXPECT_EQ(player_->mode(), TMediaPlayer::Mode::Stopped);
}
