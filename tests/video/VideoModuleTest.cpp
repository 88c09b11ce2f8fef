// The video stage as the program gets it: a module loaded the first time a
// recording is opened, and what happens where it cannot be loaded.

#include "NumberedRecordings.h"

#include "app/MonitorP1.h"
#include "tests/support/Answers.h"
#include "toolkit/Error.h"
#include "video/ffmpeg/Av.h"
#include "video/player/MediaPlayer.h"
#include "video/player/VideoModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

using video::player::loadVideoStage;
using video::player::TMediaPlayer;

namespace {

// A string macro set by the build. QStringLiteral needs it to be a literal, so it cannot be a path
// worked out at run time.
const QString kModuleOfTheBuild = QStringLiteral(VIDEO_MODULE_DIR);
// Has to be the name the loader searches for: the cases below plant their files under it, and the
// error text is expected to hold the full path with it.
const QString kModuleFile = QStringLiteral("image-workbench-video.so");

// Returns the text of the load's error, or an empty string when the module loads, so a load that
// succeeds by mistake fails the startsWith() check. Exceptions of other types pass through and
// fail the test.
QString loadingError(const QStringList& folders)
{
    try {
        loadVideoStage(folders);
    } catch (const toolkit::Error& error) {
        return error.text();
    }
    return {};
}

}  // namespace

TEST(VideoModule, OpensARecordingFromTheFirstFolderThatHoldsTheModule)
{
    // Listed first, so the search has to pass over a folder without the module and go on to the
    // next.
    const QTemporaryDir empty;
    const auto recording =
        loadVideoStage({empty.path(), kModuleOfTheBuild}).open(numbered::pathOf(numbered::intraOnly()));
    EXPECT_EQ(recording->frameCount(), numbered::intraOnly().frames);
    // Frames count from 0, and the image must have exactly the size asked for.
    const video::Recording::Shown first = recording->frame(0, QSize(64, 48));
    EXPECT_EQ(first.number, 0);
    EXPECT_EQ(first.image.size(), QSize(64, 48));
}

struct UnloadableModule {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    // Fills the folder the loader is pointed at.
    void (*place)(const QDir& folder);
    const char* reason;  // in the loader's own text
};

class ModuleThatCannotBeLoaded : public testing::TestWithParam<UnloadableModule> {};

TEST_P(ModuleThatCannotBeLoaded, IsAnErrorWithTheLoadersReason)
{
    const QTemporaryDir temporary;
    const QDir folder(temporary.path());
    // A failed ASSERT_TRUE inside place() returns from that function only; the checks below still
    // run.
    GetParam().place(folder);
    const QString error = loadingError({folder.path()});
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удаётся загрузить модуль видео: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(folder.filePath(kModuleFile))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().reason))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleThatCannotBeLoaded,
    testing::Values(UnloadableModule{"Missing", [](const QDir&) {}, "No such file"},
                    UnloadableModule{"NotALibrary",
                                     [](const QDir& folder) {
                                         // The file closes when the lambda returns, so its 14
                                         // bytes are on disk before the loader reads them. They
                                         // are fewer than a library's header needs.
                                         QFile file(folder.filePath(kModuleFile));
                                         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                         file.write("not a library\n");
                                     },
                                     "file too short"},
                    UnloadableModule{"WithoutTheEntry",
                                     [](const QDir& folder) {
                                         // The copy bears the module's file name, so the loader
                                         // finds it and the reason must name the entry instead of
                                         // the file.
                                         ASSERT_TRUE(QFile::copy(QStringLiteral(NOT_A_VIDEO_MODULE),
                                                                 folder.filePath(kModuleFile)));
                                     },
                                     "workbenchVideoStage"}),
    [](const testing::TestParamInfo<UnloadableModule>& tested) { return tested.param.name; });

// "Открыть видеозапись" in the main window while the module is missing.
class WithoutTheVideoModule : public testing::Test {
protected:
    WithoutTheVideoModule()
    {
        video::player::setVideoModuleFolders({missing.path()});
        window.show();
    }
    // The folders are a setting of the whole process, so the build's folder is put back for later
    // tests, even when an assertion ended this one early.
    ~WithoutTheVideoModule() override { video::player::setVideoModuleFolders({kModuleOfTheBuild}); }

    // Stays empty. Declared before the window, it also outlives it.
    const QTemporaryDir missing;
    TMonitor2 window;
};

TEST_F(WithoutTheVideoModule, OpeningARecordingShowsTheLoadersReasonAndTheProgramGoesOn)
{
    const QString path = numbered::pathOf(numbered::intraOnly());
    // The answers are laid in before the trigger, because a modal window needs its answer as soon
    // as it is shown.
    testing_support::chooseFile(path);
    QString shown;
    testing_support::acceptErrorBox(&shown);
    window.Muve->trigger();
    // Opening goes on after trigger() returns, so events must be processed until it ends, for 20
    // seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window.MediaPlayer1->isOpening(); }, 20000));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Не удаётся загрузить модуль видео: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QDir(missing.path()).filePath(kModuleFile))) << shown.toStdString();
    EXPECT_EQ(window.MediaPlayer1->mode(), TMediaPlayer::Mode::NotOpen);
    EXPECT_FALSE(window.MediaPlayer1->isHidden());

    // With the module back the same window opens the recording.
    video::player::setVideoModuleFolders({kModuleOfTheBuild});
    // No answer for an error box is laid in this time, as none is due.
    testing_support::chooseFile(path);
    window.Muve->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window.MediaPlayer1->isOpening(); }, 20000));
    EXPECT_EQ(window.MediaPlayer1->mode(), TMediaPlayer::Mode::Stopped);
    EXPECT_EQ(window.MediaPlayer1->Length(), numbered::intraOnly().frames);
}

// FFmpeg's error codes are shown in Russian: its own from one table, the
// system's by their reason, and a code of neither kind readably, as the
// library words it after a Russian heading.
TEST(LibraryErrorText, EveryKindOfCodeReadsInRussian)
{
    using video::ffmpeg::libraryText;
    EXPECT_EQ(libraryText(AVERROR_INVALIDDATA), QStringLiteral("Недопустимые данные во входном файле"));
    EXPECT_EQ(libraryText(AVERROR_DECODER_NOT_FOUND), QStringLiteral("Декодер не найден"));
    // AVERROR() negates a system error number, which is how a system reason is told from FFmpeg's
    // own tags.
    EXPECT_EQ(libraryText(AVERROR(ENOENT)), QStringLiteral("Нет такого файла или каталога"));
    EXPECT_EQ(libraryText(AVERROR(ENOMEM)), QStringLiteral("Недостаточно памяти"));
    EXPECT_EQ(libraryText(AVERROR_HTTP_NOT_FOUND),
              QStringLiteral("Ошибка библиотеки FFmpeg: Server returned 404 Not Found"));
    // ECHILD is 10 on Linux, hence the number in the expected heading.
    const QString unlisted = libraryText(AVERROR(ECHILD));
    EXPECT_TRUE(unlisted.startsWith(QStringLiteral("Системная ошибка 10: "))) << unlisted.toStdString();
    // Only the length is compared, since the words after the heading come from the system.
    EXPECT_GT(unlisted.size(), QStringLiteral("Системная ошибка 10: ").size()) << "the system's words are missing";
}
