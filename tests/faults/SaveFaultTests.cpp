// Saving the processed picture where the file cannot be written: a folder
// without write permission, a full disk, a name that is a folder. The error
// box says why, and a file that was there before is left byte for byte.

#include "SaveTesting.h"
#include "UnwritablePlaces.h"

#include "app/MonitorP1.h"
#include "tests/support/Answers.h"
#include "toolkit/Error.h"
#include "toolkit/ModalSeam.h"
#include "pictures/Picture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <cerrno>
#include <memory>
#include <ostream>

using toolkit::Bitmap;

namespace {

// The two ways the main window saves: "Сохранить изображение" and the
// frame capture "Копирование", each through its own control.
enum class SavePath { SaveMenu, FrameCapture };

void PrintTo(SavePath path, std::ostream* out) { *out << (path == SavePath::SaveMenu ? "SaveMenu" : "FrameCapture"); }

using faults::bytesOf;

class SaveFaults : public testing::TestWithParam<SavePath>, protected faults::SavePlace {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(place).isDir());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (GetParam() == SavePath::FrameCapture) {
            testing_support::cancelFileDialog();
            window.Muve->trigger();  // video mode, where the capture button is
        }
        // A picture large enough to fill a small disk.
        window.Image2->setPicture(Bitmap(735, 566, 0x00336699));
    }

    // A file of the place before the save, written while it still can be.
    void keepFile()
    {
        pictures::savePicture(Bitmap(8, 8, 0x00ABCDEF), kept);
        keptBytes = bytesOf(kept);
        ASSERT_FALSE(keptBytes.isEmpty());
    }

    // Saves under the name through the chosen control; the error box's text.
    QString saveOverKeptFile()
    {
        QString error;
        testing_support::chooseFile(kept);
        testing_support::acceptErrorBox(&error);
        save();
        EXPECT_EQ(toolkit::pendingModalAnswers(), 0) << "no error box was shown";
        toolkit::dropModalAnswers();
        return error;
    }

    void save()
    {
        if (GetParam() == SavePath::SaveMenu)
            window.N5->trigger();
        else
            QTest::mouseClick(window.Button3, Qt::LeftButton);
    }

    void expectKeptFileIntactAndAlone(const QStringList& others = {})
    {
        EXPECT_EQ(bytesOf(kept), keptBytes) << "the file that was there changed";
        EXPECT_EQ(filesInPlace(), others + QStringList{QStringLiteral("kept.bmp")}) << "something was left beside it";
    }

    QString expectedStart() const { return QStringLiteral("Не удаётся создать файл \"%1\". ").arg(kept); }

    QByteArray keptBytes;
    TMonitor2 window;
};

TEST_P(SaveFaults, AFolderWithoutWritePermissionIsReported)
{
    keepFile();
    const faults::ReadOnlyFolder readOnly(place);
    ASSERT_TRUE(readOnly.refuses()) << "no folder here refuses files: " << readOnly.whyNot().toStdString();
    const QString error = saveOverKeptFile();
    // The system's reason in Russian: permission, an immutable folder, or a
    // read-only file system, as the place could be made.
    const QStringList reasons{QStringLiteral("Доступ запрещён"), QStringLiteral("Операция не позволена"),
                              QStringLiteral("Файловая система доступна только для чтения")};
    EXPECT_TRUE(reasons.contains(error.mid(expectedStart().size())) && error.startsWith(expectedStart()))
        << error.toStdString();
    expectKeptFileIntactAndAlone();
}

// A picture larger than the disk, and one of 9,806 bytes on a full disk,
// which a writer that buffers 16 KiB would report saved.
TEST_P(SaveFaults, AFullDiskIsReported)
{
    const faults::SmallDisk disk(place, 64);
    ASSERT_TRUE(disk.mounted()) << "no small disk: " << disk.whyNot().toStdString();
    keepFile();
    EXPECT_EQ(saveOverKeptFile(), expectedStart() + QStringLiteral("Нет свободного места на устройстве"));
    expectKeptFileIntactAndAlone();

    ASSERT_TRUE(faults::fillDisk(QDir(place).filePath(QStringLiteral("filler"))));
    window.Image2->setPicture(Bitmap(70, 46, 0x00336699));
    EXPECT_EQ(saveOverKeptFile(), expectedStart() + QStringLiteral("Нет свободного места на устройстве"));
    expectKeptFileIntactAndAlone({QStringLiteral("filler")});
}

// The save dialog opens a folder chosen by its name instead of returning it,
// so nothing is written and no error is due; the student cancels then.
TEST_P(SaveFaults, ANameThatIsAFolderOpensTheFolder)
{
    keepFile();
    testing_support::answerWith([this](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(place);
        QMetaObject::invokeMethod(files, "accept");
        EXPECT_TRUE(files->isVisible()) << "the folder was returned as a file";
        dialog.reject();
    });
    save();
    EXPECT_EQ(toolkit::pendingModalAnswers(), 0);
    EXPECT_TRUE(QFileInfo(place).isDir());
    expectKeptFileIntactAndAlone();
}

INSTANTIATE_TEST_SUITE_P(BothControls, SaveFaults, testing::Values(SavePath::SaveMenu, SavePath::FrameCapture),
                         [](const testing::TestParamInfo<SavePath>& tested) {
                             return tested.param == SavePath::SaveMenu ? "SaveMenu" : "FrameCapture";
                         });

// A folder that an ordinary user may not add files to, with a picture in it
// that anyone may write.
class FolderThatTakesNoNewFiles : public testing::Test, protected faults::SavePlace {
protected:
    enum Outcome { kSaved, kRefused, kRefusedForAnotherReason, kFolderTakesFiles };

    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(place).isDir());
        ASSERT_TRUE(QFile::setPermissions(folder.path(), everyone(false) | QFile::WriteOwner));
        keepPicture(Bitmap(100, 100, 0x00ABCDEF));
    }
    void TearDown() override { QFile::setPermissions(place, everyone(false) | QFile::WriteOwner); }

    // Puts the picture that was there into the place, then takes the place's
    // write permission away.
    void keepPicture(const Bitmap& picture)
    {
        QFile::setPermissions(place, everyone(false) | QFile::WriteOwner);
        pictures::savePicture(picture, kept);
        ASSERT_TRUE(QFile::setPermissions(kept, everyone(true)));
        ASSERT_TRUE(QFile::setPermissions(place, everyone(false)));
        keptBytes = bytesOf(kept);
    }

    // Read for all, and write or else search.
    static QFile::Permissions everyone(bool write)
    {
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        return read | (write ? QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther
                             : QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }

    // Saves as an ordinary user, within a file size limit when one is given;
    // says in whyNot why not where the place cannot be made. A refusal for another
    // reason than the one expected, when one is, counts apart.
    Outcome saveAsOrdinaryUser(const Bitmap& picture, const QString& path, const QString& reason = {},
                               rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        const faults::OrdinaryUserRun run = faults::runAsOrdinaryUser([&] {
            if (!faults::folderRefusesFiles(place))
                return kFolderTakesFiles;
            const faults::FileSizeLimit limit(fileSizeLimit);
            try {
                pictures::savePicture(picture, path);
                return kSaved;
            } catch (const toolkit::Error& error) {
                const QString expected = QStringLiteral("Не удаётся создать файл \"%1\". %2").arg(path, reason);
                return reason.isEmpty() || error.text() == expected ? kRefused : kRefusedForAnotherReason;
            }
        });
        if (!run.ran())
            whyNot = run.whyNot;
        else if (run.exitCode == kFolderTakesFiles)
            whyNot = QStringLiteral("the folder takes new files even without write permission");
        return static_cast<Outcome>(run.exitCode);
    }

    QByteArray keptBytes;
    QString whyNot;
};

// There is no room beside the file for the temporary file of the save, so the
// file is written in place: whole, even over a longer picture.
TEST_F(FolderThatTakesNoNewFiles, AWritableFileIsWrittenInPlace)
{
    const Bitmap picture(8, 8, 0x00445566);
    const Outcome outcome = saveAsOrdinaryUser(picture, kept);
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    ASSERT_EQ(outcome, kSaved);
    EXPECT_EQ(QFileInfo(kept).size(), 54 + 8 * 24) << "the end of the longer picture was left";
    EXPECT_EQ(pictures::loadPicture(kept), picture);
    EXPECT_EQ(filesInPlace(), QStringList{QStringLiteral("kept.bmp")});
}

// A student's picture of 3,654 bytes in a shared folder on a disk with no
// room left: a larger picture is refused before a byte of the file changes,
// a smaller one fits in the space the file has.
TEST_F(FolderThatTakesNoNewFiles, AFullDiskRefusesALargerPictureInPlaceAndKeepsTheFile)
{
    const faults::SmallDisk disk(place, 100);
    ASSERT_TRUE(disk.mounted()) << "no small disk: " << disk.whyNot().toStdString();
    keepPicture(Bitmap(40, 30, 0x00ABCDEF));
    ASSERT_EQ(keptBytes.size(), 3654);
    ASSERT_TRUE(faults::fillDisk(QDir(place).filePath(QStringLiteral("filler"))));
    const faults::ChangeWatch watch(kept, IN_MODIFY | IN_ATTRIB);
    const Outcome outcome =
        saveAsOrdinaryUser(Bitmap(735, 566, 0x00336699), kept, QStringLiteral("Нет свободного места на устройстве"));
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    EXPECT_EQ(outcome, kRefused);
    EXPECT_EQ(bytesOf(kept), keptBytes) << "the file that was there changed";
    EXPECT_FALSE(watch.sawChange()) << "the file was written before the save was refused";

    const Bitmap smaller(20, 30, 0x00445566);
    EXPECT_EQ(saveAsOrdinaryUser(smaller, kept), kSaved);
    EXPECT_EQ(pictures::loadPicture(kept), smaller);
    EXPECT_EQ(filesInPlace(), (QStringList{QStringLiteral("filler"), QStringLiteral("kept.bmp")}));
}

// The space is there, but the write stops halfway (here at a file size
// limit of 64 KiB): the bytes written over are put back, and the file keeps
// its size. Over a longer file, nothing is cut before all is written.
TEST_F(FolderThatTakesNoNewFiles, AWriteInPlaceThatFailsHalfwayPutsTheOldBytesBack)
{
    struct Case {
        int oldSide, newSide;
        qsizetype oldBytes;
    };
    for (const Case& tested : {Case{100, 200, 30054}, Case{200, 180, 120054}}) {
        SCOPED_TRACE(testing::Message() << "from " << tested.oldSide << " to " << tested.newSide);
        keepPicture(Bitmap(tested.oldSide, tested.oldSide, 0x00ABCDEF));
        ASSERT_EQ(keptBytes.size(), tested.oldBytes);
        const Outcome outcome = saveAsOrdinaryUser(Bitmap(tested.newSide, tested.newSide, 0x00336699), kept,
                                                   QStringLiteral("Файл слишком велик"), 64 * 1024);
        ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
        EXPECT_EQ(outcome, kRefused);
        EXPECT_EQ(bytesOf(kept), keptBytes) << "the file that was there changed";
        EXPECT_EQ(filesInPlace(), QStringList{QStringLiteral("kept.bmp")});
    }
}

TEST_F(FolderThatTakesNoNewFiles, ANewFileIsRefused)
{
    const Outcome outcome =
        saveAsOrdinaryUser(Bitmap(8, 8, 0x00445566), QDir(place).filePath(QStringLiteral("new.bmp")));
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    EXPECT_EQ(outcome, kRefused);
    EXPECT_EQ(filesInPlace(), QStringList{QStringLiteral("kept.bmp")});
}

// Below the dialog, a name that is a folder fails with the reason, and the
// folder keeps its content.
TEST(SavingOverAFolder, FailsWithTheReasonAndLeavesTheFolder)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("album"));
    ASSERT_TRUE(QDir().mkdir(name));
    pictures::savePicture(Bitmap(4, 4, 0x00112233), QDir(name).filePath(QStringLiteral("inside.bmp")));
    try {
        pictures::savePicture(Bitmap(16, 16, 0x00445566), name);
        ADD_FAILURE() << "saving over a folder succeeded";
    } catch (const toolkit::Error& error) {
        const QString start = QStringLiteral("Не удаётся создать файл \"%1\". ").arg(name);
        EXPECT_TRUE(error.text().startsWith(start)) << error.text().toStdString();
        EXPECT_GT(error.text().size(), start.size()) << "the error does not say why";
    }
    EXPECT_TRUE(QFileInfo(name).isDir());
    EXPECT_EQ(QDir(name).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("inside.bmp")});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("album")});
}

}  // namespace
