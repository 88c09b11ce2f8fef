// PNG pictures with a transparent colour or transparent palette entries,
// made here byte by byte: what is transparent shows white, everything else
// as drawn, and no pixel is left to whatever memory held.

#include "FixturePictures.h"
#include "TestFiles.h"

#include "pictures/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace picture_tests {
namespace {

using pictures::decodePicture;
using toolkit::Bitmap;

constexpr TColor kWhite = 0x00FFFFFF;

void putSamples16(QByteArray& bytes, std::initializer_list<std::uint16_t> samples)
{
    for (const std::uint16_t sample : samples) {
        bytes += static_cast<char>(sample >> 8);
        bytes += static_cast<char>(sample & 0xFF);
    }
}

// 8-bit levels stored as 16-bit samples that stand for them exactly (v × 257).
constexpr std::uint16_t wide(int level) { return static_cast<std::uint16_t>(level * 257); }

void expectPixels(const Bitmap& decoded, int width, int height, TColor (*expected)(int x, int y))
{
    ASSERT_EQ(decoded.width(), width);
    ASSERT_EQ(decoded.height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(decoded.pixel(x, y), expected(x, y)) << "at " << x << ", " << y;
}

// A 16-bit colour picture whose key colour is not white, with a pixel one
// step off the key in blue, which is no key and shows as its colour. The
// samples differ in their two bytes, and all round to 0x33, 0x66, 0x99.
constexpr std::uint16_t kKey[] = {0x3334, 0x6667, 0x999A};

bool isKeyAt(int x, int y) { return (x + y) % 4 == 0 && !(x == 5 && y == 1); }
bool isNearKeyAt(int x, int y) { return (x == 5 && y == 1) || (x == 1 && y == 2); }

TColor colourPictureAt(int x, int y)
{
    if (isKeyAt(x, y))
        return kWhite;
    if (isNearKeyAt(x, y))
        return toolkit::rgb(0x33, 0x66, 0x99);
    return manyColour(x, y);
}

QByteArray colourPictureWithKey(int width, int height)
{
    QByteArray rows;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColor colour = manyColour(x, y);
            if (isKeyAt(x, y))
                putSamples16(rows, {kKey[0], kKey[1], kKey[2]});
            else if (isNearKeyAt(x, y))
                putSamples16(rows, {kKey[0], kKey[1], static_cast<std::uint16_t>(kKey[2] + 1)});
            else
                putSamples16(rows, {wide(toolkit::redOf(colour)), wide(toolkit::greenOf(colour)),
                                    wide(toolkit::blueOf(colour))});
        }
    QByteArray key;
    putSamples16(key, {kKey[0], kKey[1], kKey[2]});
    return makePngFile({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 16, 2, {}, key, rows});
}

TEST(PngTransparency, ASixteenBitColourKeyShowsWhiteAndTheRestAsDrawn)
{
    // Read more than once: memory the reader leaves unwritten differs.
    for (int reading = 0; reading < 3; ++reading)
        expectPixels(decodePicture(colourPictureWithKey(37, 5), QStringLiteral("a.png")), 37, 5, colourPictureAt);
}

TColor greyPictureAt(int x, int y)
{
    if (x % 3 == 0)
        return kWhite;
    const int level = (x * 20 + y * 7) % 256;
    return toolkit::rgb(level, level, level);
}

TEST(PngTransparency, ASixteenBitGreyKeyShowsWhiteAndTheRestAsDrawn)
{
    constexpr std::uint16_t kGreyKey = wide(0x44);
    QByteArray rows;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 23; ++x)
            putSamples16(rows, {x % 3 == 0 ? kGreyKey : wide(toolkit::redOf(greyPictureAt(x, y)))});
    QByteArray key;
    putSamples16(key, {kGreyKey});
    expectPixels(decodePicture(makePngFile({23, 4, 16, 0, {}, key, rows}), QStringLiteral("a.png")), 23, 4,
                 greyPictureAt);
}

// Entry 0 red and wholly transparent, entry 1 green and opaque by its alpha,
// entry 2 blue with no alpha given: opaque.
TColor palettePictureAt(int x, int y)
{
    constexpr TColor kColours[] = {kWhite, 0x0000FF00, 0x00FF0000};
    return kColours[(x + y) % 3];
}

TEST(PngTransparency, APaletteEntryOfAlphaZeroReadsWhite)
{
    QByteArray rows;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            rows += static_cast<char>((x + y) % 3);
    const QByteArray palette("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9);
    const QByteArray alpha("\x00\xFF", 2);
    expectPixels(decodePicture(makePngFile({10, 3, 8, 3, palette, alpha, rows}), QStringLiteral("a.png")), 10, 3,
                 palettePictureAt);
}

// Within the limits (16384 a side, 256 MB as the workbench holds it) a large
// 16-bit picture opens, transparent colour and all.
TEST(PngTransparency, ALarge16BitPictureWithinTheLimitsOpens)
{
    constexpr int kSide = 6000;
    QByteArray rows;
    rows.reserve(qsizetype{kSide} * kSide * 6);
    QByteArray pixel;
    putSamples16(pixel, {wide(0x12), wide(0x34), wide(0x56)});
    for (qsizetype at = 0; at < qsizetype{kSide} * kSide; ++at)
        rows += pixel;
    // The last pixel is the key.
    QByteArray key;
    putSamples16(key, {wide(0x12), wide(0x34), wide(0x57)});
    rows.replace(rows.size() - 6, 6, key);
    const QByteArray file = makePngFile({kSide, kSide, 16, 2, {}, key, rows});
    rows = QByteArray();
    const Bitmap decoded = decodePicture(file, QStringLiteral("large.png"));
    ASSERT_EQ(decoded.width(), kSide);
    ASSERT_EQ(decoded.height(), kSide);
    EXPECT_EQ(decoded.pixel(0, 0), toolkit::rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(decoded.pixel(kSide / 2, kSide / 3), toolkit::rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(decoded.pixel(kSide - 2, kSide - 1), toolkit::rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(decoded.pixel(kSide - 1, kSide - 1), kWhite);
}

}  // namespace
}  // namespace picture_tests
