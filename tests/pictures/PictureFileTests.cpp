// Opening files: the reader by content or extension, and the files that
// cannot be opened at all.

#include "FixturePictures.h"
#include "TestFiles.h"

#include "pictures/Picture.h"
#include "tests/faults/UnwritablePlaces.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace picture_tests {
namespace {

using pictures::loadPicture;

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
    EXPECT_TRUE(
        picturesMatch(loadPicture(writeFile(QStringLiteral("PHOTO.PNG"), readFixture(QStringLiteral("rgb24.png")))), 8,
                      6, manyColour, 0));
}

// A colour PNG far larger than any part a reader takes of a file at once:
// grain in every channel, stored without compression, written by Qt's own
// writer, with a text chunk of 300 KB put between the header and the pixels.
QImage grainyPicture()
{
    QImage picture(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7919) ^ (y * 31), (y * 104729) ^ x, x + y * 3));
    return picture;
}

QByteArray pngWithALargeTextChunk(const QImage& picture, qsizetype textBytes = 300 * 1024)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(0);
    if (!writer.write(picture))
        return {};
    // The signature and the header chunk take 33 bytes; the checksum of the
    // text chunk goes unchecked for an ancillary chunk a reader skips.
    const QByteArray text(textBytes, 'x');
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(text.size()), chunk.data());
    chunk += "tEXt" + text + QByteArray(4, '\0');
    return png.insert(33, chunk);
}

void expectPictureOpened(const toolkit::Bitmap& opened, const QImage& picture)
{
    ASSERT_EQ(opened.width(), picture.width());
    ASSERT_EQ(opened.height(), picture.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb expected = picture.pixel(x, y);
            ASSERT_EQ(opened.pixel(x, y), toolkit::rgb(qRed(expected), qGreen(expected), qBlue(expected)))
                << x << "," << y;
        }
}

TEST_F(PictureFiles, ALargePngOpensFromItsFileAsFromItsBytes)
{
    const QImage picture = grainyPicture();
    const QByteArray png = pngWithALargeTextChunk(picture);
    ASSERT_GT(png.size(), 1000 * 1000);
    expectPictureOpened(loadPicture(writeFile(QStringLiteral("large.png"), png)), picture);
    expectPictureOpened(pictures::decodePicture(png, "large.png"), picture);
}

// A PNG is read 256 KB at a time; the chunk after the text starts 2, 4 or 6
// bytes before the end of the first part, its length and type across it.
TEST_F(PictureFiles, AChunkAcrossThePartsAPngIsReadInOpens)
{
    const QImage picture = grainyPicture();
    constexpr qsizetype kPartBytes = 256 * 1024;
    constexpr qsizetype kTextChunkAt = 33;
    constexpr qsizetype kChunkFrameBytes = 12;
    for (const qsizetype before : {2, 4, 6}) {
        const QByteArray png = pngWithALargeTextChunk(picture, kPartBytes - before - kTextChunkAt - kChunkFrameBytes);
        expectPictureOpened(loadPicture(writeFile(QStringLiteral("across.png"), png)), picture);
        expectPictureOpened(pictures::decodePicture(png, "across.png"), picture);
    }
}

TEST_F(PictureFiles, APngCutAnywhereInItsPixelsCannotBeOpened)
{
    const QByteArray png = pngWithALargeTextChunk(grainyPicture());
    for (const qsizetype kept : {png.size() / 2, png.size() - 20, png.size() - 13})
        EXPECT_EQ(loadError(writeFile(QStringLiteral("cut.png"), png.left(kept))),
                  QStringLiteral("Изображение PNG повреждено"))
            << kept;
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

// Only a regular file is opened, and anything else is refused at once: a
// named pipe nobody writes to would otherwise hold the opening for ever.
TEST_F(PictureFiles, OnlyARegularFileIsOpened)
{
    struct Case {
        const char* name;
        const char* kind;
        bool (*make)(const char* path);
    };
    for (const Case& tested : {
             Case{"pictures.bmp", "папка", [](const char* path) { return ::mkdir(path, 0700) == 0; }},
             Case{"pipe.bmp", "именованный канал", [](const char* path) { return ::mkfifo(path, 0600) == 0; }},
             Case{"pipe.jpg", "именованный канал", [](const char* path) { return ::mkfifo(path, 0600) == 0; }},
             // A device reached through a link named like a picture.
             Case{"zeros.bmp", "устройство", [](const char* path) { return ::symlink("/dev/zero", path) == 0; }},
         }) {
        const QString path = pathOf(QString::fromLatin1(tested.name));
        ASSERT_TRUE(tested.make(QFile::encodeName(path).constData())) << tested.name;
        EXPECT_EQ(loadError(path), QStringLiteral("Не удаётся открыть \"%1\": это %2, а не обычный файл")
                                       .arg(path, QString::fromUtf8(tested.kind)))
            << tested.name;
    }
}

// The extension is decided before the file is opened.
TEST_F(PictureFiles, AFolderOfAnUnknownExtensionIsOfAnUnknownKind)
{
    const QString path = pathOf(QStringLiteral("pictures.xyz"));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_EQ(loadError(path), QStringLiteral("Unknown picture file extension (.xyz)"));
}

// As a student meets it: run as the user nobody where the tests run as root.
TEST_F(PictureFiles, AFileWithoutReadPermissionCannotBeOpened)
{
    const QString path = writeFile(QStringLiteral("secret.bmp"), readFixture(QStringLiteral("rgb24.bmp")));
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf(QString())).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
    const QString expected = QStringLiteral("Не удаётся открыть файл \"%1\". Доступ запрещён").arg(path);
    const faults::OrdinaryUserRun run = faults::runAsOrdinaryUser([&] { return loadError(path) == expected ? 0 : 1; });
    ASSERT_TRUE(run.ran()) << run.whyNot.toStdString();
    EXPECT_EQ(run.exitCode, 0) << "the error was not " << expected.toStdString();
}

TEST(PictureDialogs, FilterListsAllFormatsThenEachExtension)
{
    EXPECT_EQ(pictures::pictureFileFilters(),
              QStringList({QStringLiteral("Все (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png)"),
                           QStringLiteral("Файл изображения JPEG (*.jpg)"),
                           QStringLiteral("Файл изображения JPEG (*.jpeg)"), QStringLiteral("Точечные рисунки (*.bmp)"),
                           QStringLiteral("Значки (*.ico)"), QStringLiteral("Расширенные метафайлы (*.emf)"),
                           QStringLiteral("Метафайлы (*.wmf)"), QStringLiteral("Изображения PNG (*.png)")}));
}

// Only the kinds a picture is written in.
TEST(PictureDialogs, TheSaveFilterListsBitmapAndPng)
{
    EXPECT_EQ(pictures::pictureSaveFilters(),
              QStringList({QStringLiteral("Точечные рисунки (*.bmp)"), QStringLiteral("Изображения PNG (*.png)")}));
}

TEST(PictureDialogs, PreviewShowsThePictureAsLoaded)
{
    const QImage preview = pictures::loadPicturePreview(fixturePath(QStringLiteral("alpha32.ico")));
    ASSERT_EQ(preview.size(), QSize(8, 6));
    EXPECT_EQ(preview.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(preview.pixel(1, 0), qRgb(32, 0, 225));
}

}  // namespace
}  // namespace picture_tests
