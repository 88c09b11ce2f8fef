// Bitmap rows decoded several pixels at a time give what the plain per-pixel
// rule gives, at every bit depth, on widths that leave a part of a step over,
// in either row order; large files read a band at a time, and run-length data
// through a moving window, give the whole picture.

#include "TestFiles.h"

#include "toolkit/Error.h"
#include "pictures/BitmapFile.h"
#include "pictures/DibRows.h"
#include "pictures/Picture.h"
#include "pictures/PictureFile.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

namespace picture_tests {
namespace {

using pictures::DibLayout;
using pictures::RowConverter;
using toolkit::Bitmap;

constexpr int kOddWidths[] = {1, 2, 3, 5, 7, 33};

struct RowFormat {
    const char* name;
    int bitCount;
    std::array<std::uint32_t, 3> masks;  // red, green, blue
};

void PrintTo(const RowFormat& format, std::ostream* out) { *out << format.name; }

// Every bit depth, with the masks a file gives when it names none, and the
// 16 and 32 bits also with masks of their own.
const RowFormat kRowFormats[] = {
    {"1_bit", 1, {}},
    {"4_bits", 4, {}},
    {"8_bits", 8, {}},
    {"16_bits_555", 16, {0x7C00, 0x03E0, 0x001F}},
    {"16_bits_565", 16, {0xF800, 0x07E0, 0x001F}},
    {"24_bits", 24, {}},
    {"32_bits_bytes", 32, {0x00FF0000, 0x0000FF00, 0x000000FF}},
    {"32_bits_10_10_10", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}},
};

QByteArray randomBytes(std::size_t count, std::mt19937& random)
{
    QByteArray bytes(static_cast<qsizetype>(count), '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

DibLayout layoutOf(const RowFormat& format, int width, std::mt19937& random)
{
    DibLayout layout;
    layout.width = width;
    layout.height = 1;
    layout.bitCount = format.bitCount;
    layout.channelMasks = format.masks;
    for (std::uint32_t& colour : layout.palette)
        colour = 0xFF000000u | (random() & 0x00FFFFFFu);
    return layout;
}

// The bytes of a stored row, counted without the reader's own rule: the
// row's pixels, then the padding that brings it to whole 4-byte words. The
// odd widths need padding at every depth but 32 bits.
std::size_t paddedRowBytes(int width, int bitCount)
{
    std::size_t bytes = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 7) / 8;
    while (bytes % 4 != 0)
        ++bytes;
    return bytes;
}

// The row as the plain rule reads it, pixel by pixel.
std::vector<std::uint32_t> plainRow(const DibLayout& layout, const std::uint8_t* stored)
{
    std::vector<std::uint32_t> row(static_cast<std::size_t>(layout.width));
    RowConverter(layout).convertEachFrom(0, stored, row.data());
    return row;
}

class FastRows : public ::testing::TestWithParam<RowFormat> {};

TEST_P(FastRows, MatchThePlainRuleOnOddWidths)
{
    std::mt19937 random(7);
    for (int width : kOddWidths) {
        const DibLayout layout = layoutOf(GetParam(), width, random);
        for (int trial = 0; trial < 20; ++trial) {
            const QByteArray stored = randomBytes(paddedRowBytes(width, layout.bitCount), random);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(stored.constData());
            // One word more than the row, to see that nothing is written past it.
            std::vector<std::uint32_t> fast(static_cast<std::size_t>(width) + 1, 0x12345678u);
            RowConverter(layout).convert(bytes, fast.data());
            EXPECT_EQ(fast.back(), 0x12345678u) << "width " << width;
            fast.pop_back();
            EXPECT_EQ(fast, plainRow(layout, bytes)) << "width " << width;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, FastRows, ::testing::ValuesIn(kRowFormats),
                         [](const ::testing::TestParamInfo<RowFormat>& test) { return test.param.name; });

// The formats a plain info header gives without masks of its own.
class BitmapRows : public PictureFolderTest, public ::testing::WithParamInterface<RowFormat> {};

TEST_P(BitmapRows, AreReadInEitherOrderAsThePlainRuleReadsThem)
{
    std::mt19937 random(11);
    constexpr int kRows = 3;
    for (int width : kOddWidths) {
        for (const bool topDown : {false, true}) {
            DibLayout layout = layoutOf(GetParam(), width, random);
            const std::size_t rowBytes = paddedRowBytes(width, layout.bitCount);
            const QByteArray rows = randomBytes(rowBytes * kRows, random);
            std::vector<toolkit::TColor> palette;
            if (layout.bitCount <= 8)
                for (int i = 0; i < 1 << layout.bitCount; ++i)
                    palette.push_back(layout.palette[static_cast<std::size_t>(i)] & 0x00FFFFFFu);
            const QByteArray file = makeBitmapFile({.width = width,
                                                    .height = topDown ? -kRows : kRows,
                                                    .bitCount = layout.bitCount,
                                                    .compression = 0,
                                                    .palette = palette,
                                                    .pixels = rows});
            const Bitmap bitmap = pictures::loadPicture(writeFile(QStringLiteral("rows.bmp"), file));
            ASSERT_EQ(bitmap.width(), width);
            ASSERT_EQ(bitmap.height(), kRows);
            for (int stored = 0; stored < kRows; ++stored) {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(rows.constData()) + stored * rowBytes;
                const int row = topDown ? stored : kRows - 1 - stored;
                const std::vector<std::uint32_t> read(bitmap.scanLine(row), bitmap.scanLine(row) + width);
                EXPECT_EQ(read, plainRow(layout, bytes)) << "width " << width << (topDown ? " top-down" : " bottom-up");
            }
        }
    }
}

// The plain info header names masks only with a compression of their own.
INSTANTIATE_TEST_SUITE_P(EveryDepth, BitmapRows,
                         ::testing::Values(kRowFormats[0], kRowFormats[1], kRowFormats[2], kRowFormats[3],
                                           kRowFormats[5], kRowFormats[6]),
                         [](const ::testing::TestParamInfo<RowFormat>& test) { return test.param.name; });

// Many bands of rows, the last one short: 1000 x 700 at 24 bits is 2.1 MB.
Bitmap patternedPicture()
{
    Bitmap picture(1000, 700);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, toolkit::rgb(x, y, x ^ y));
    return picture;
}

// The same file with its rows stored from the top.
QByteArray topDownOf(const QByteArray& bottomUp, int width, int height)
{
    const int rowBytes = static_cast<int>(paddedRowBytes(width, 24));
    const int pixelsAt = static_cast<int>(u32At(bottomUp, 10));
    QByteArray topDown = bottomUp.left(pixelsAt);
    for (int row = height - 1; row >= 0; --row)
        topDown += bottomUp.mid(pixelsAt + row * rowBytes, rowBytes);
    putU32(topDown, 22, static_cast<std::uint32_t>(-height));
    return topDown;
}

class LargeBitmaps : public PictureFolderTest {};

TEST_F(LargeBitmaps, OpenWholeBandAfterBandInEitherOrder)
{
    const Bitmap picture = patternedPicture();
    const QString saved = pathOf(QStringLiteral("saved.bmp"));
    pictures::savePicture(picture, saved);
    EXPECT_EQ(pictures::loadPicture(saved), picture);
    const QString topDown =
        writeFile(QStringLiteral("top-down.bmp"), topDownOf(contentOf(QStringLiteral("saved.bmp")), 1000, 700));
    EXPECT_EQ(pictures::loadPicture(topDown), picture);
}

// Another program may cut the file short while it is read.
TEST_F(LargeBitmaps, AFileCutShortWhileOpenIsNotValid)
{
    const QString path = pathOf(QStringLiteral("shrinking.bmp"));
    pictures::savePicture(patternedPicture(), path);
    pictures::PictureFile file(path);
    ASSERT_TRUE(QFile::resize(path, 1024 * 1024));
    try {
        pictures::readWindowsBitmapFile(file);
        FAIL() << "a cut file was read";
    } catch (const toolkit::Error& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bitmap image is not valid"));
    }
}

// ImageMagick's run-length file of a noisy picture is longer than the window
// it is read through; it opens as the same picture stored uncompressed.
TEST_F(LargeBitmaps, RunLengthDataOpensThroughEveryWindow)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const QString compressed = pathOf(QStringLiteral("rle.bmp"));
    const QString plain = pathOf(QStringLiteral("plain.bmp"));
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(convert, arguments);
        ASSERT_TRUE(process.waitForFinished());
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    run({"-size", "700x500", "-seed", "5", "xc:", "+noise", "Random", "-type", "Palette", "-colors", "200", "-compress",
         "RLE", "bmp3:" + compressed});
    run({compressed, "-compress", "None", "bmp3:" + plain});
    ASSERT_EQ(u32At(contentOf(QStringLiteral("rle.bmp")), 30), 1u) << "not RLE8";
    ASSERT_GT(QFile(compressed).size(), 512 * 1024);
    EXPECT_EQ(pictures::loadPicture(compressed), pictures::loadPicture(plain));
}

}  // namespace
}  // namespace picture_tests
