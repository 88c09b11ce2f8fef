// Opening files: the reader by content or extension, and the files that
// cannot be opened at all.

#include "FixturePictures.h"
#include "TestFiles.h"

#include "toolkit/picture/Picture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace picture_tests {
namespace {

using toolkit::loadPicture;

class PictureFiles : public PictureFolderTest {};

TEST_F(PictureFiles, ABitmapOpensWhateverItsName)
{
    const QByteArray bitmap = readFixture(QStringLiteral("rgb24.bmp"));
    for (const char* name : {"saved.jpg", "saved.ico", "saved.emf", "saved.txt", "saved"})
        EXPECT_TRUE(picturesMatch(loadPicture(writeFile(QString::fromLatin1(name), bitmap)), 8, 6, manyColour, 0))
            << name;
}

TEST_F(PictureFiles, TheExtensionIsComparedWithoutRegardToCase)
{
    const QByteArray jpeg = readFixture(QStringLiteral("progressive.jpg"));
    for (const char* name : {"PHOTO.JPG", "photo.JpEg"})
        EXPECT_TRUE(picturesMatch(loadPicture(writeFile(QString::fromLatin1(name), jpeg)), 32, 32, tileColour, 6))
            << name;
    EXPECT_TRUE(
        picturesMatch(loadPicture(writeFile(QStringLiteral("ICON.ICO"), readFixture(QStringLiteral("indexed4.ico")))),
                      8, 6, sixteenColour, 0));
}

TEST_F(PictureFiles, MetafileNamesGoToTheMetafileReaders)
{
    // Text is no metafile; what matters is that the error is the reader's, not
    // the unknown extension's.
    for (const char* name : {"a.emf", "a.WMF"}) {
        const QString error = loadError(writeFile(QString::fromLatin1(name), "not a metafile"));
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_FALSE(error.startsWith(QStringLiteral("Unknown picture file extension"))) << name;
    }
}

TEST_F(PictureFiles, AMissingFileCannotBeOpened)
{
    const QString path = pathOf(QStringLiteral("missing.bmp"));
    EXPECT_EQ(loadError(path),
              QStringLiteral("Не удаётся открыть файл \"%1\". Нет такого файла или каталога").arg(path));
}

TEST_F(PictureFiles, AFolderCannotBeOpened)
{
    const QString path = pathOf(QStringLiteral("pictures.bmp"));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_EQ(loadError(path), QStringLiteral("Не удаётся открыть файл \"%1\". Это каталог").arg(path));
}

// The extension is decided before the file is opened.
TEST_F(PictureFiles, AFolderOfAnUnknownExtensionIsOfAnUnknownKind)
{
    const QString path = pathOf(QStringLiteral("pictures.xyz"));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_EQ(loadError(path), QStringLiteral("Unknown picture file extension (.xyz)"));
}

TEST_F(PictureFiles, ANamedPipeIsRefusedWithoutWaiting)
{
    const QString path = pathOf(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(loadError(path), QStringLiteral("Не удаётся открыть файл \"%1\". Это не обычный файл").arg(path));
}

TEST_F(PictureFiles, AFileWithoutReadPermissionCannotBeOpened)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const QString path = writeFile(QStringLiteral("secret.bmp"), readFixture(QStringLiteral("rgb24.bmp")));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
    EXPECT_EQ(loadError(path), QStringLiteral("Не удаётся открыть файл \"%1\". Доступ запрещён").arg(path));
}

TEST(PictureDialogs, FilterListsAllFormatsThenEachExtension)
{
    EXPECT_EQ(
        toolkit::pictureFileFilters(),
        QStringList({QStringLiteral("Все (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"),
                     QStringLiteral("Файл изображения JPEG (*.jpg)"), QStringLiteral("Файл изображения JPEG (*.jpeg)"),
                     QStringLiteral("Точечные рисунки (*.bmp)"), QStringLiteral("Значки (*.ico)"),
                     QStringLiteral("Расширенные метафайлы (*.emf)"), QStringLiteral("Метафайлы (*.wmf)")}));
}

TEST(PictureDialogs, PreviewShowsThePictureAsLoaded)
{
    const QImage preview = toolkit::loadPicturePreview(fixturePath(QStringLiteral("alpha32.ico")));
    ASSERT_EQ(preview.size(), QSize(8, 6));
    EXPECT_EQ(preview.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(preview.pixel(1, 0), qRgb(32, 0, 225));
}

}  // namespace
}  // namespace picture_tests
