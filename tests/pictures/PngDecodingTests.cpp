// PNG pictures of every kind, from the fixtures and noisy ones larger than
// any part a reader takes of a file at once, opened from their files and from
// their bytes: the pixels are ImageMagick's, composed over white.

#include "TestFiles.h"

#include "pictures/Picture.h"
#include "pictures/PictureFile.h"
#include "pictures/PngReader.h"
#include "toolkit/Error.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace picture_tests {
namespace {

using toolkit::Bitmap;

QString convertProgram() { return QStandardPaths::findExecutable(QStringLiteral("convert")); }

// Runs ImageMagick's convert and gives what it writes.
QByteArray runConvert(const QStringList& arguments)
{
    QProcess process;
    process.start(convertProgram(), arguments);
    if (!process.waitForFinished(60 * 1000) || process.exitCode() != 0) {
        ADD_FAILURE() << "convert " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// ImageMagick's decoding of the file: 8-bit red, green and blue a pixel, what
// is transparent put over white.
QByteArray imageMagickPixels(const QString& path)
{
    return runConvert({path, "-background", "white", "-alpha", "remove", "-alpha", "off", "-depth", "8", "rgb:-"});
}

void expectPixelsOf(const Bitmap& opened, const QByteArray& expected, int width, int height, const QString& what)
{
    ASSERT_EQ(opened.width(), width) << what.toStdString();
    ASSERT_EQ(opened.height(), height) << what.toStdString();
    ASSERT_EQ(expected.size(), qsizetype{3} * width * height) << what.toStdString();
    const auto* rgb = reinterpret_cast<const uchar*>(expected.constData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, rgb += 3)
            ASSERT_EQ(opened.pixel(x, y), toolkit::rgb(rgb[0], rgb[1], rgb[2]))
                << what.toStdString() << " at " << x << "," << y;
}

class PngDecoding : public PictureFolderTest {
protected:
    void SetUp() override
    {
        if (convertProgram().isEmpty())
            GTEST_SKIP() << "ImageMagick's convert is not installed";
    }

    // The file opened from its path and from its bytes gives ImageMagick's pixels.
    void expectImageMagicksPixels(const QString& path)
    {
        const QByteArray expected = imageMagickPixels(path);
        const QByteArray size = runConvert({path, "-format", "%w %h", "info:"});
        const QList<QByteArray> sides = size.split(' ');
        ASSERT_EQ(sides.size(), 2) << size.toStdString();
        const int width = sides[0].toInt(), height = sides[1].toInt();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        expectPixelsOf(pictures::loadPicture(path), expected, width, height, path + " from its file");
        expectPixelsOf(pictures::decodePicture(file.readAll(), path), expected, width, height,
                       path + " from its bytes");
    }
};

TEST_F(PngDecoding, EveryPngFixtureGivesImageMagicksPixels)
{
    for (const char* name : {"rgb24.png", "rgb24-interlaced.png", "rgb24-colour-key.png", "rgb48.png", "indexed.png",
                             "grey8.png", "grey16.png", "alpha.png"})
        expectImageMagicksPixels(QStringLiteral(PICTURE_FIXTURES "/") + QLatin1StringView(name));
}

// Noise in every sample, so that the files are larger than the parts they are
// read in, and every colour of a palette is used. The 16-bit samples stand
// for 8-bit levels exactly (v × 257), for ImageMagick rounds the others to
// 8 bits by a rule of its own.
TEST_F(PngDecoding, LargeNoisyPngsOfEveryKindGiveImageMagicksPixels)
{
    const QStringList noise = {"-size", "700x500", "-seed", "7", "xc:", "+noise", "Random"};
    const struct {
        const char* name;
        QStringList options;
    } kinds[] = {
        {"colour", {"-depth", "8", "PNG24:"}},
        {"colour16", {"-depth", "8", "-depth", "16", "PNG48:"}},
        {"interlaced", {"-depth", "8", "-interlace", "PNG", "PNG24:"}},
        {"palette", {"-colors", "200", "PNG8:"}},
        {"grey", {"-colorspace", "Gray", "-depth", "8", "PNG:"}},
        {"grey16",
         {"-colorspace", "Gray", "-depth", "8", "-depth", "16", "-define", "png:bit-depth=16", "-define",
          "png:color-type=0", "PNG:"}},
        {"alpha", {"-alpha", "set", "-channel", "A", "-fx", "(i+j)%3==0?0:1", "+channel", "-depth", "8", "PNG32:"}},
    };
    for (const auto& kind : kinds) {
        const QString path = pathOf(QLatin1StringView(kind.name) + QStringLiteral(".png"));
        QStringList arguments = noise + kind.options;
        arguments.last() += path;
        runConvert(arguments);
        ASSERT_GT(QFile(path).size(), 300 * 1024) << kind.name;
        expectImageMagicksPixels(path);
    }
}

// Another program may cut the file short while it is read.
TEST_F(PngDecoding, AFileCutShortWhileOpenIsDamaged)
{
    const QString path = pathOf(QStringLiteral("shrinking.png"));
    runConvert({"-size", "700x500", "-seed", "3", "xc:", "+noise", "Random", "-depth", "8", "PNG24:" + path});
    ASSERT_GT(QFile(path).size(), 1024 * 1024);
    pictures::PictureFile file(path);
    ASSERT_TRUE(QFile::resize(path, 512 * 1024));
    try {
        pictures::readPngFile(file);
        FAIL() << "a cut file was read";
    } catch (const toolkit::Error& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Изображение PNG повреждено"));
    }
}

}  // namespace
}  // namespace picture_tests
