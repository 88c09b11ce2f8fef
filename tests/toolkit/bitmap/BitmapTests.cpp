/*
 * Checks that a Bitmap keeps exact colours however its pixels get in: one by one, through raw
 * rows, through a painter or from a QImage. A TColor holds red in its low byte and blue in its
 * third, and a pixel inside the picture reads with a zero top byte, while a read outside gives
 * 0xFFFFFFFF. The tests compare these words with what Qt reports for the same image, so a swapped
 * channel shows on one side or the other. The last test leaves Bitmap aside and writes to a QImage
 * while a PixelMemoryAhead for it is alive.
 */
#include "toolkit/bitmap/Bitmap.h"

#include <QPainter>
#include <QRgba64>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using toolkit::Bitmap;
using toolkit::TColor;

TEST(Bitmap, ReadsOutsideThePictureYieldAllChannels255)
{
    const Bitmap picture(4, 3, 0x00102030);
    const struct {
        // Each side is passed by one, then by more. In a picture 4 wide, (4, 0) has the linear
        // index 4, which is also that of (0, 1), so a check of the index alone would let it
        // through. At 4 bytes a pixel, column 1 << 30 lies 2^32 bytes along, which wraps to 0 in
        // 32 bits.
        int x, y;
    } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {-10, -10}, {1 << 30, 1}};
    for (const auto& at : outside)
        EXPECT_EQ(picture.pixel(at.x, at.y), 0xFFFFFFFFu) << at.x << "," << at.y;
    // The last column and row still belong to the picture, which guards against bounds that are
    // one too tight.
    EXPECT_EQ(picture.pixel(3, 2), 0x00102030u);
}

TEST(Bitmap, WritesOutsideThePictureAreLost)
{
    Bitmap picture(2, 2, toolkit::clBlack);
    const Bitmap before = picture;
    picture.setPixel(-1, 0, toolkit::clWhite);
    picture.setPixel(2, 1, toolkit::clWhite);
    picture.setPixel(0, 2, toolkit::clWhite);
    EXPECT_EQ(picture, before);
}

TEST(Bitmap, KeepsEveryColourExactly)
{
    Bitmap picture(3, 1);
    // The last colour has three different channels, red 0x56, green 0x34 and blue 0x12, so an
    // exchange of red and blue cannot go unnoticed as it would with black or white.
    const TColor colours[] = {0x00000000, 0x00FFFFFF, 0x000000FF, 0x00FF0000, 0x00123456};
    for (TColor colour : colours) {
        picture.setPixel(1, 0, colour);
        EXPECT_EQ(picture.pixel(1, 0), colour);
        EXPECT_EQ(picture.image().pixelColor(1, 0).red(), toolkit::redOf(colour));
        EXPECT_EQ(picture.image().pixelColor(1, 0).blue(), toolkit::blueOf(colour));
    }
}

TEST(Bitmap, EmptyBitmapReadsWhiteAndIgnoresWrites)
{
    Bitmap empty;
    EXPECT_TRUE(empty.isEmpty());
    empty.setPixel(0, 0, toolkit::clBlack);
    // With no width or height every coordinate lies outside, so even (0, 0) follows the rule for
    // reads outside.
    EXPECT_EQ(empty.pixel(0, 0), 0xFFFFFFFFu);
}

// Large enough for the system's 2 MB pages, and small.
TEST(Bitmap, AnUnfilledBitmapHasItsSizeAndKeepsWhatItsRowsAreGiven)
{
    for (const auto& [width, height] : {std::pair{4096, 1024}, std::pair{3, 2}}) {
        Bitmap picture = Bitmap::unfilled(width, height);
        ASSERT_EQ(picture.width(), width);
        ASSERT_EQ(picture.height(), height);
        // The rows start with unspecified contents, so each pixel is written before any is read.
        // The largest value, 4095 * 7 + 1023 = 29688, fits in 16 bits and never disturbs the 0xFF
        // in the top byte.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.scanLine(y)[x] = 0xFF000000u | static_cast<TColor>(x * 7 + y);
        // The stored word is 0xFF000000; pixel() gives it back without the top byte.
        EXPECT_EQ(picture.pixel(0, 0), 0u);
        EXPECT_EQ(picture.pixel(width - 1, height - 1), static_cast<TColor>((width - 1) * 7 + height - 1));
        // 1 * 7 + 1 = 8 lies in the low byte, which is red.
        EXPECT_EQ(picture.image().pixelColor(1, 1).red(), 8);
    }
    EXPECT_TRUE(Bitmap::unfilled(0, 5).isEmpty());
}

TEST(Bitmap, CopiesAreIndependent)
{
    Bitmap original(2, 2, toolkit::clBlack);
    Bitmap copy = original;
    copy.setPixel(0, 0, toolkit::clWhite);
    EXPECT_EQ(original.pixel(0, 0), toolkit::clBlack);
    Bitmap moved = std::move(copy);
    EXPECT_EQ(moved.pixel(0, 0), toolkit::clWhite);
}

TEST(Bitmap, DrawingWithAPainterChangesThePixels)
{
    Bitmap picture(4, 4, toolkit::clWhite);
    // The rectangle covers columns and rows 0 and 1, so (1, 1) is its last pixel and (2, 2) lies
    // just beyond its corner.
    picture.drawWith([](QPainter& painter) { painter.fillRect(0, 0, 2, 2, QColor(255, 0, 0)); });
    EXPECT_EQ(picture.pixel(1, 1), 0x000000FFu);
    EXPECT_EQ(picture.pixel(2, 2), toolkit::clWhite);
}

TEST(Bitmap, FromImageComposesTransparencyOverWhite)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(0, 0, 255, 255));
    // Fully transparent black: dropping the alpha instead of composing would give black, not
    // white.
    source.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const Bitmap picture = Bitmap::fromImage(source);
    EXPECT_EQ(picture.pixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(picture.pixel(1, 0), toolkit::clWhite);
}

// Every opaque kind of picture Qt's readers give, each pixel a level of its
// own: the bitmap holds the same colours, whether the words are converted in
// their own memory (32-bit pictures) or into new memory (the others).
TEST(Bitmap, FromImageKeepsTheColoursOfEveryOpaqueFormat)
{
    constexpr int kWidth = 256;
    // The width of 256 takes each row through all the byte values. Row 1 is shifted by 3 and wraps
    // at x = 253, so rows taken for one another give wrong colours.
    const auto level = [](int x, int y) { return (x + 3 * y) & 0xFF; };
    const auto colourAt = [&](int x, int y) { return toolkit::rgb(level(x, y), 255 - level(x, y), x); };
    QImage rgb32(kWidth, 2, QImage::Format_RGB32);
    QImage rgbx64(kWidth, 2, QImage::Format_RGBX64);
    QImage indexed(kWidth, 2, QImage::Format_Indexed8);
    QImage grey8(kWidth, 2, QImage::Format_Grayscale8);
    QImage grey16(kWidth, 2, QImage::Format_Grayscale16);
    for (int i = 0; i < kWidth; ++i)
        indexed.setColor(i, qRgb(i, 255 - i, (i * 7) & 0xFF));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const TColor colour = colourAt(x, y);
            const int r = toolkit::redOf(colour), g = toolkit::greenOf(colour), b = toolkit::blueOf(colour);
            rgb32.setPixel(x, y, qRgb(r, g, b));
            // Multiplying by 257 repeats the byte in both halves of the 16 bits: 0x12 becomes
            // 0x1212 and 255 becomes 65535. Narrowing to 8 bits then gives the same level back
            // with no rounding error.
            reinterpret_cast<QRgba64*>(rgbx64.scanLine(y))[x] = QRgba64::fromRgba64(
                static_cast<quint16>(r * 257), static_cast<quint16>(g * 257), static_cast<quint16>(b * 257), 0xFFFF);
            // This is an index into the palette set above, not a colour: level 100 stands for red
            // 100, green 155 and blue 700 & 0xFF = 188.
            indexed.scanLine(y)[x] = static_cast<uchar>(level(x, y));
            grey8.scanLine(y)[x] = static_cast<uchar>(level(x, y));
            reinterpret_cast<quint16*>(grey16.scanLine(y))[x] = static_cast<quint16>(level(x, y) * 257);
        }
    const auto grey = [&](int x, int y) { return toolkit::rgb(level(x, y), level(x, y), level(x, y)); };
    const auto fromPalette = [&](int x, int y) {
        const int i = level(x, y);
        return toolkit::rgb(i, 255 - i, (i * 7) & 0xFF);
    };
    // QImage copies share their pixels, so the words in this table are those of the images above.
    // A conversion in place that failed to detach first would show in rgb32 at the end.
    const struct {
        const char* name;
        QImage image;
        std::function<TColor(int, int)> expected;
    } cases[] = {{"RGB32", rgb32, colourAt},
                 {"RGBX64", rgbx64, colourAt},
                 {"Indexed8", indexed, fromPalette},
                 {"Grayscale8", grey8, grey},
                 {"Grayscale16", grey16, grey}};
    for (const auto& sample : cases) {
        const Bitmap picture = Bitmap::fromImage(sample.image);
        ASSERT_EQ(picture.width(), kWidth) << sample.name;
        ASSERT_EQ(picture.height(), 2) << sample.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(picture.pixel(x, y), sample.expected(x, y)) << sample.name << " at " << x << "," << y;
        // Whatever the source format, the bitmap ends up in this one, which raw access through
        // scanLine() relies on.
        EXPECT_EQ(picture.image().format(), QImage::Format_RGBX8888) << sample.name;
    }
    // The image given is left as it was.
    EXPECT_EQ(rgb32.format(), QImage::Format_RGB32);
    EXPECT_EQ(rgb32.pixel(1, 0), qRgb(level(1, 0), 255 - level(1, 0), 1));
}

// The memory is made ready while the pixels are written, as a decoder writes
// them: every byte keeps what was written, before and during.
TEST(Bitmap, MemoryMadeReadyAheadKeepsThePixelsWritten)
{
    QImage image(4096, 4096, QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    // Unsigned arithmetic wraps by definition, so the large products are well defined. The odd
    // multiplier gives each x of a row a different word, and all four bytes vary: (1, 1) gives
    // 0x9E3779B1 ^ 0x9E37 = 0x9E37E786.
    const auto wordAt = [](int x, int y) { return static_cast<quint32>(x * 2654435761u ^ y * 40503u); };
    for (int x = 0; x < image.width(); ++x)
        reinterpret_cast<quint32*>(image.scanLine(0))[x] = wordAt(x, 0);
    {
        // Row 0 is already written at this point and the others follow while the object lives. The
        // inner scope destroys it before the check, so the words are read after its work on the
        // image's 64 MB has been through its destructor.
        const toolkit::PixelMemoryAhead ahead(image);
        for (int y = 1; y < image.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = wordAt(x, y);
        }
    }
    // constScanLine() gives the raw words without detaching, so the top byte, which RGB32 does not
    // use for colour, is compared as well.
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(row[x], wordAt(x, y)) << x << "," << y;
    }
}
