// Bitmap layouts that ImageMagick does not write, derived from its files or
// assembled byte by byte: top-down rows, the shorter info headers, 16 bits
// without masks, run-length streams with every escape, short colour tables.

#include "FixturePictures.h"
#include "TestFiles.h"

#include "pictures/Picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace picture_tests {
namespace {

using pictures::decodePicture;
using toolkit::Bitmap;

// Builds BMP files in memory and checks that the picture decoder gives the expected size and
// colours for each. Some start from a fixture whose header fields are patched in place or whose
// bytes are cut and reordered, the rest come from makeBitmapFile with a palette and raw pixel
// data. Every file then goes through decodePicture under the name a.bmp and into picturesMatch,
// which compares it with a function giving the colour at (x, y), y counted from the top.
constexpr int kV5HeaderBytes = 124;

// The same file with its V5 header cut to headerBytes, keeping keptBytes of it
// (more than headerBytes when the masks are to follow the header).
QByteArray withShorterHeader(const QByteArray& v5File, int headerBytes, int keptBytes)
{
    // Everything between the kept bytes and the end of the V5 header goes, so the pixels move up
    // by 124 - keptBytes. The pixel offset at byte 10 has to drop by the same amount: with 52
    // bytes kept, an offset of 138 becomes 66.
    QByteArray file = v5File.left(14 + keptBytes) + v5File.mid(14 + kV5HeaderBytes);
    putU32(file, 2, static_cast<std::uint32_t>(file.size()));
    putU32(file, 10, u32At(v5File, 10) - static_cast<std::uint32_t>(kV5HeaderBytes - keptBytes));
    // The declared size is headerBytes, not keptBytes. With 40 and 52 the header ends at byte 54
    // and the twelve mask bytes lie between it and the pixels.
    putU32(file, 14, static_cast<std::uint32_t>(headerBytes));
    return file;
}

struct HeaderCase {
    const char* fixture;
    int headerBytes;
    int keptBytes;
    // Largest difference allowed per channel: 0 for 24-bit pixels, 8 for 5-6-5 ones, whose
    // five-bit channels move in steps of about 8.
    int tolerance;
};

class ShorterHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ShorterHeaders, ReadTheSamePicture)
{
    const HeaderCase& header = GetParam();
    const QByteArray file =
        withShorterHeader(readFixture(QString::fromLatin1(header.fixture)), header.headerBytes, header.keptBytes);
    EXPECT_TRUE(picturesMatch(decodePicture(file, QStringLiteral("a.bmp")), 8, 6, manyColour, header.tolerance));
}

INSTANTIATE_TEST_SUITE_P(InfoV4AndMaskHeaders, ShorterHeaders,
                         ::testing::Values(HeaderCase{"rgb24-v5.bmp", 108, 108, 0},
                                           HeaderCase{"rgb24-v5.bmp", 56, 56, 0}, HeaderCase{"rgb24-v5.bmp", 40, 40, 0},
                                           HeaderCase{"bitfields565.bmp", 108, 108, 8},
                                           HeaderCase{"bitfields565.bmp", 56, 56, 8},
                                           HeaderCase{"bitfields565.bmp", 52, 52, 8},
                                           // The plain info header with its three masks after it.
                                           HeaderCase{"bitfields565.bmp", 40, 52, 8}));

TEST(CraftedBitmap, TopDownRowsAreReadFromTheTop)
{
    const QByteArray bottomUp = readFixture(QStringLiteral("rgb24.bmp"));
    // Eight pixels of three bytes make 24, already a multiple of four, so the rows carry no
    // padding and can be moved as plain blocks.
    const int rowBytes = 8 * 3;
    QByteArray topDown = bottomUp.left(54);
    // The fixture stores its bottom row first, so taking stored rows 5 down to 0 puts the top row
    // first.
    for (int row = 5; row >= 0; --row)
        topDown += bottomUp.mid(54 + row * rowBytes, rowBytes);
    // A negative height at byte 22 marks top-down rows; without it the reordered picture would
    // read upside down.
    putU32(topDown, 22, static_cast<std::uint32_t>(-6));
    EXPECT_TRUE(picturesMatch(decodePicture(topDown, QStringLiteral("a.bmp")), 8, 6, manyColour, 0));
}

TEST(CraftedBitmap, SixteenBitsWithoutMasksAreFiveFiveFive)
{
    QByteArray file = readFixture(QStringLiteral("bitfields555.bmp"));
    putU32(file, 30, 0);  // compression: none
    EXPECT_TRUE(picturesMatch(decodePicture(file, QStringLiteral("a.bmp")), 8, 6, manyColour, 8));
}

TEST(CraftedBitmap, IndexesWithoutColourReadBlack)
{
    const TColor red = toolkit::rgb(255, 0, 0);
    const TColor green = toolkit::rgb(0, 255, 0);
    // Indexes 2 and 255 lie past the two palette entries. The length 4 is passed explicitly
    // because the data starts with a zero byte, and four one-byte pixels need no row padding.
    const QByteArray file = makeBitmapFile({.width = 4,
                                            .height = 1,
                                            .bitCount = 8,
                                            .compression = 0,
                                            .palette = {red, green},
                                            .pixels = QByteArray("\x00\x01\x02\xFF", 4)});
    const TColor expected[] = {red, green, toolkit::clBlack, toolkit::clBlack};
    EXPECT_TRUE(picturesMatch(
        decodePicture(file, QStringLiteral("a.bmp")), 4, 1, [&](int x, int) { return expected[x]; }, 0));
}

struct RunLengthCase {
    const char* name;
    int width;
    int height;
    int bitCount;
    QByteArray stream;
    // Indexed [y][x] with the top row first, the reverse of the stream, which starts at the bottom
    // row. Pixels the stream skips are expected as index 0.
    std::vector<std::vector<int>> indexesFromTop;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the case.
void PrintTo(const RunLengthCase& stream, std::ostream* out) { *out << stream.name; }

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result += static_cast<char>(value);
    return result;
}

// In the first case the bottom row gets 1 1 1, then 2 3 from the absolute run, whose 4 falls past
// column five. The run of seven 5s is likewise cut to five and does not wrap. The delta (1, 0)
// then leaves column 0 untouched before two 6s. In the four-bit case a run alternates the two
// halves of its byte, so 3, 0x89 gives 8 9 8.
const RunLengthCase kRunLengthCases[] = {
    {"rle8_runs_absolute_clipping_delta",
     5,
     3,
     8,
     bytes({3,
            1,
            /* absolute, padded: */ 0,
            3,
            2,
            3,
            4,
            0,
            /* end of line */ 0,
            0,  //
            7,
            5,
            0,
            0,  // cut at the row's end
            0,
            2,
            1,
            0,
            2,
            6,
            /* end of bitmap */ 0,
            1}),
     {{0, 6, 6, 0, 0}, {5, 5, 5, 5, 5}, {1, 1, 1, 2, 3}}},
    {"rle8_delta_down_skips_a_row", 2, 3, 8, bytes({2, 1, 0, 0, 0, 2, 1, 1, 1, 3, 0, 1}), {{0, 3}, {0, 0}, {1, 1}}},
    {"rle8_data_past_the_last_row_is_ignored", 2, 1, 8, bytes({2, 1, 0, 0, 2, 2}), {{1, 1}}},
    {"rle4_runs_and_padded_absolute",
     5,
     2,
     4,
     bytes({3, 0x89, 2, 0x12, 0, 0, /* absolute, five indexes, padded: */ 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}),
     {{3, 4, 5, 6, 7}, {8, 9, 8, 1, 2}}},
};

class RunLength : public ::testing::TestWithParam<RunLengthCase> {};

TEST_P(RunLength, ExpandsToTheIndexes)
{
    const RunLengthCase& stream = GetParam();
    // All sixteen entries are filled, even for eight-bit streams, so each index used has a
    // distinct colour and a wrong index shows up as a mismatch.
    std::vector<TColor> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back(sixteenPaletteColour(i));
    // Compression 1 is RLE8 and 2 is RLE4, so it has to agree with the bit count.
    const QByteArray file = makeBitmapFile({.width = stream.width,
                                            .height = stream.height,
                                            .bitCount = stream.bitCount,
                                            .compression = stream.bitCount == 8 ? 1u : 2u,
                                            .palette = palette,
                                            .pixels = stream.stream});
    EXPECT_TRUE(picturesMatch(
        decodePicture(file, QStringLiteral("a.bmp")), stream.width, stream.height,
        [&](int x, int y) {
            return sixteenPaletteColour(
                stream.indexesFromTop[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        },
        0));
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, RunLength, ::testing::ValuesIn(kRunLengthCases),
                         [](const ::testing::TestParamInfo<RunLengthCase>& test) { return test.param.name; });

}  // namespace
}  // namespace picture_tests
