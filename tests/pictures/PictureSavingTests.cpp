// Saving: a standard 24-bit bitmap file that opens again here and elsewhere,
// written whole or not at all.

#include "FixturePictures.h"
#include "TestFiles.h"

#include "toolkit/Error.h"
#include "pictures/Picture.h"
#include "tests/faults/UnwritablePlaces.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace picture_tests {
namespace {

using pictures::savePicture;
using toolkit::Bitmap;

// 7 columns, so that every row needs padding to 4 bytes.
Bitmap sevenByThree()
{
    Bitmap bitmap(7, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            bitmap.setPixel(x, y, manyColour(x, y));
    return bitmap;
}

QString saveError(const Bitmap& bitmap, const QString& path)
{
    try {
        savePicture(bitmap, path);
    } catch (const toolkit::Error& error) {
        return error.text();
    }
    return QString();
}

class PictureSaving : public PictureFolderTest {
protected:
    QStringList filesInFolder() const
    {
        return QDir(pathOf(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(PictureSaving, WritesAStandardTwentyFourBitBitmap)
{
    savePicture(sevenByThree(), pathOf(QStringLiteral("out.bmp")));
    const QByteArray file = contentOf(QStringLiteral("out.bmp"));
    const int rowBytes = 24;  // 7 x 3 bytes padded to 4
    ASSERT_EQ(file.size(), 54 + 3 * rowBytes);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(u32At(file, 2), 54u + 3 * rowBytes);
    EXPECT_EQ(u32At(file, 10), 54u);
    EXPECT_EQ(u32At(file, 14), 40u);
    EXPECT_EQ(u32At(file, 18), 7u);
    EXPECT_EQ(u32At(file, 22), 3u);              // positive: bottom-up
    EXPECT_EQ(u32At(file, 26), 1u | 24u << 16);  // one plane, 24 bits
    EXPECT_EQ(u32At(file, 30), 0u);              // no compression
    EXPECT_EQ(u32At(file, 34), 3u * rowBytes);
    EXPECT_EQ(u32At(file, 38), 3780u);  // 96 dpi
    EXPECT_EQ(u32At(file, 42), 3780u);
    // The first stored row is the bottom one, blue first.
    const TColor bottomLeft = manyColour(0, 2);
    EXPECT_EQ(static_cast<std::uint8_t>(file[54]), toolkit::blueOf(bottomLeft));
    EXPECT_EQ(static_cast<std::uint8_t>(file[56]), toolkit::redOf(bottomLeft));
    EXPECT_EQ(file.mid(54 + 21, 3), QByteArray(3, '\0'));  // padding
}

TEST_F(PictureSaving, WhatIsSavedOpensAgainUnderAnyName)
{
    const Bitmap original = sevenByThree();
    for (const char* name : {"again.bmp", "again.jpg"}) {
        savePicture(original, pathOf(QString::fromLatin1(name)));
        EXPECT_EQ(pictures::loadPicture(pathOf(QString::fromLatin1(name))), original) << name;
    }
}

// In a folder that takes new files the old file is never written into: the
// new one is written beside it and renamed over it, so another name for the
// old file (a hard link) keeps the old picture.
TEST_F(PictureSaving, AFileIsReplacedWholeNotWrittenInPlace)
{
    const QString kept = pathOf(QStringLiteral("kept.bmp"));
    savePicture(Bitmap(4, 4, 0x00ABCDEF), kept);
    const QByteArray before = contentOf(QStringLiteral("kept.bmp"));
    const QString otherName = pathOf(QStringLiteral("other-name.bmp"));
    ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(otherName).constData()), 0);
    savePicture(sevenByThree(), kept);
    EXPECT_EQ(pictures::loadPicture(kept), sevenByThree());
    EXPECT_EQ(contentOf(QStringLiteral("other-name.bmp")), before);
}

// A name ending in .png, in any case, gets a PNG of 8-bit colours: read back
// by ImageMagick pixel for pixel, and opened again here.
TEST_F(PictureSaving, APngNameGetsAPng)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    ASSERT_FALSE(convert.isEmpty()) << "ImageMagick's convert is not installed";
    for (const char* name : {"out.png", "OUT.PNG"}) {
        SCOPED_TRACE(name);
        const QString path = pathOf(QString::fromLatin1(name));
        savePicture(sevenByThree(), path);
        const QByteArray file = contentOf(QString::fromLatin1(name));
        ASSERT_TRUE(file.startsWith(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x07\0\0\0\x03\x08\x02", 26)));
        QProcess process;
        process.start(convert, {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
        ASSERT_TRUE(process.waitForFinished());
        const QByteArray pixels = process.readAllStandardOutput();
        ASSERT_EQ(pixels.size(), 7 * 3 * 3) << process.readAllStandardError().toStdString();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) {
                const auto at = [&](int channel) { return static_cast<std::uint8_t>(pixels[(y * 7 + x) * 3 + channel]); };
                const TColor expected = manyColour(x, y);
                EXPECT_EQ(toolkit::rgb(at(0), at(1), at(2)), expected) << x << ", " << y;
            }
        EXPECT_EQ(pictures::loadPicture(path), sevenByThree());
    }
}

TEST_F(PictureSaving, ImageMagickReadsTheFile)
{
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (identify.isEmpty())
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    savePicture(sevenByThree(), pathOf(QStringLiteral("out.bmp")));
    QProcess process;
    process.start(identify, {QStringLiteral("-format"), QStringLiteral("%w %h %[pixel:p{1,0}] %m"),
                             pathOf(QStringLiteral("out.bmp"))});
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const TColor pixel = manyColour(1, 0);
    // The format reads BMP or, for this header, BMP3 by ImageMagick's version.
    const QString output = QString::fromLatin1(process.readAllStandardOutput());
    EXPECT_TRUE(output.startsWith(QStringLiteral("7 3 srgb(%1,%2,%3) BMP")
                                      .arg(toolkit::redOf(pixel))
                                      .arg(toolkit::greenOf(pixel))
                                      .arg(toolkit::blueOf(pixel))))
        << output.toStdString();
}

TEST_F(PictureSaving, AnEmptyBitmapIsNotSaved)
{
    const QString path = pathOf(QStringLiteral("empty.bmp"));
    EXPECT_EQ(saveError(Bitmap(), path), QStringLiteral("Не удаётся создать файл \"%1\". Изображение пусто").arg(path));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(PictureSaving, ANameThatIsAFolderIsLeftAlone)
{
    const QString path = pathOf(QStringLiteral("folder.bmp"));
    ASSERT_TRUE(QDir().mkdir(path));
    writeFile(QStringLiteral("folder.bmp/inside.txt"), "kept");
    EXPECT_TRUE(
        saveError(sevenByThree(), path).startsWith(QStringLiteral("Не удаётся создать файл \"%1\". ").arg(path)));
    EXPECT_EQ(contentOf(QStringLiteral("folder.bmp/inside.txt")), QByteArray("kept"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("folder.bmp")});
}

// The system's reason, word for word in Russian, for names that cannot be
// made: one of 256 bytes, one under a file, one in a missing folder, and a
// loop of links. Nothing is left in the folder.
TEST_F(PictureSaving, TheSystemsReasonIsGivenInRussian)
{
    writeFile(QStringLiteral("file.bmp"), "a picture");
    ASSERT_EQ(::symlink("loop-b.bmp", QFile::encodeName(pathOf(QStringLiteral("loop-a.bmp"))).constData()), 0);
    ASSERT_EQ(::symlink("loop-a.bmp", QFile::encodeName(pathOf(QStringLiteral("loop-b.bmp"))).constData()), 0);
    struct Case {
        QString name;
        const char* reason;
    };
    for (const Case& tested : {
             Case{QString(252, QLatin1Char('n')) + QStringLiteral(".bmp"), "Слишком длинное имя файла"},
             Case{QStringLiteral("file.bmp/inside.bmp"), "Это не каталог"},
             Case{QStringLiteral("missing/picture.bmp"), "Нет такого файла или каталога"},
             Case{QStringLiteral("loop-a.bmp"), "Слишком много уровней символических ссылок"},
         }) {
        const QString path = pathOf(tested.name);
        EXPECT_EQ(saveError(sevenByThree(), path),
                  QStringLiteral("Не удаётся создать файл \"%1\". %2").arg(path, QString::fromUtf8(tested.reason)));
    }
    // The links, which lead nowhere, are not listed.
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("file.bmp")});
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("loop-a.bmp"))).isSymLink());
}

// As a student meets it: run as the user nobody where the tests run as root.
TEST_F(PictureSaving, AReadOnlyFolderKeepsItsReadOnlyFile)
{
    const QByteArray before = "the picture that was there";
    const QString kept = writeFile(QStringLiteral("kept.bmp"), before);
    // The file may not be written either: a writable one is written in place.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0444), 0);
    const QByteArray folder = QFile::encodeName(pathOf(QString()));
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    const QString expected = QStringLiteral("Не удаётся создать файл \"%1\". Доступ запрещён").arg(kept);
    const faults::OrdinaryUserRun run =
        faults::runAsOrdinaryUser([&] { return saveError(sevenByThree(), kept) == expected ? 0 : 1; });
    ::chmod(folder.constData(), 0700);
    ASSERT_TRUE(run.ran()) << run.whyNot.toStdString();
    EXPECT_EQ(run.exitCode, 0) << "the error was not " << expected.toStdString();
    EXPECT_EQ(contentOf(QStringLiteral("kept.bmp")), before);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("kept.bmp")});
}

// Only a regular file is saved over: a pipe or a device named like a picture
// is left as it is (saving to /dev/null must not replace it), with the error
// opening it gives.
TEST_F(PictureSaving, APipeOrADeviceIsNotReplaced)
{
    static constexpr const char* kLinkedDevice = "-device";
    struct Case {
        const char* name;
        const char* kind;
        mode_t type;
        bool (*make)(const char* path);
    };
    for (const Case& tested : {
             Case{"pipe.bmp", "именованный канал", S_IFIFO, [](const char* path) { return ::mkfifo(path, 0600) == 0; }},
             Case{"null.bmp", "устройство", S_IFCHR,
                  [](const char* path) { return ::mknod(path, S_IFCHR | 0600, makedev(1, 3)) == 0; }},
             Case{"disk.bmp", "устройство", S_IFBLK,
                  [](const char* path) { return ::mknod(path, S_IFBLK | 0600, makedev(7, 0)) == 0; }},
             // A link to a device, as /dev/stdout is: made here, not the
             // system's own /dev/null, which a fault in the save would replace.
             Case{"link.bmp", "устройство", S_IFLNK,
                  [](const char* path) {
                      const std::string device = std::string(path) + kLinkedDevice;
                      return ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                             ::symlink(device.c_str(), path) == 0;
                  }},
         }) {
        SCOPED_TRACE(tested.name);
        const QString path = pathOf(QString::fromLatin1(tested.name));
        ASSERT_TRUE(tested.make(QFile::encodeName(path).constData())) << "cannot make " << tested.name;
        const faults::ChangeWatch watch(pathOf(QString()), IN_CREATE);
        ASSERT_TRUE(watch.watching());
        EXPECT_EQ(saveError(sevenByThree(), path),
                  QStringLiteral("Не удаётся создать файл \"%1\". Это %2, а не обычный файл").arg(path, QString::fromUtf8(tested.kind)));
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, tested.type);
        EXPECT_FALSE(watch.sawChange()) << "a file was made before the save was refused";
        ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
        if (tested.type == S_IFLNK) {
            ASSERT_EQ(::unlink((QFile::encodeName(path).toStdString() + kLinkedDevice).c_str()), 0);
        }
        EXPECT_TRUE(filesInFolder().isEmpty()) << "something was left beside it";
    }
}

// A file saved over keeps its permissions; a new one gets those the user's
// file mode creation mask leaves.
TEST_F(PictureSaving, AFileSavedOverKeepsItsPermissions)
{
    const QString kept = writeFile(QStringLiteral("kept.bmp"), "the picture that was there");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0604), 0);
    const mode_t previousMask = ::umask(027);
    savePicture(sevenByThree(), kept);
    savePicture(sevenByThree(), pathOf(QStringLiteral("new.bmp")));
    ::umask(previousMask);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    ASSERT_EQ(::stat(QFile::encodeName(pathOf(QStringLiteral("new.bmp"))).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);  // 0666 without what the mask 027 takes
    EXPECT_EQ(pictures::loadPicture(kept), sevenByThree());
}

// A link to a picture is followed: the picture is saved, the link stays.
TEST_F(PictureSaving, ALinkToAPictureStaysALink)
{
    const QString picture = writeFile(QStringLiteral("picture.bmp"), "the picture that was there");
    const QString link = pathOf(QStringLiteral("link.bmp"));
    ASSERT_EQ(::symlink("picture.bmp", QFile::encodeName(link).constData()), 0);
    savePicture(sevenByThree(), link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(pictures::loadPicture(picture), sevenByThree());
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("link.bmp"), QStringLiteral("picture.bmp")}));
}

// A write that fails halfway (a full disk, here a file size limit) leaves the
// file that was there as it was and no temporary file behind.
TEST_F(PictureSaving, AFailedWriteKeepsTheOldFile)
{
    const QByteArray before = "the picture that was there";
    writeFile(QStringLiteral("kept.bmp"), before);
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error = saveError(Bitmap(200, 200), pathOf(QStringLiteral("kept.bmp")));
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Не удаётся создать файл \"%1\". ").arg(pathOf(QStringLiteral("kept.bmp")))))
        << error.toStdString();
    EXPECT_EQ(contentOf(QStringLiteral("kept.bmp")), before);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("kept.bmp")});
}

}  // namespace
}  // namespace picture_tests
