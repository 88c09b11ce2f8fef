// Every fixture, made by a real writer, decodes to its known content.

#include "FixturePictures.h"
#include "TestFiles.h"

#include "pictures/Picture.h"

#include <gtest/gtest.h>

namespace picture_tests {
namespace {

struct FixtureCase {
    const char* file;
    int width;
    int height;
    ExpectedColour expected;
    int tolerance;  // per channel: bit-field rounding, JPEG's loss
};

void PrintTo(const FixtureCase& fixture, std::ostream* out) { *out << fixture.file; }

// The 32-bit icon and the PNG with alpha have their top-left and
// bottom-right pixels transparent.
TColor manyWithClearCorners(int x, int y)
{
    return (x == 0 && y == 0) || (x == 7 && y == 5) ? toolkit::clWhite : manyColour(x, y);
}

// The PNG with a transparent colour has it only in its top-left pixel.
TColor manyWithClearTopLeft(int x, int y) { return x == 0 && y == 0 ? toolkit::clWhite : manyColour(x, y); }

// The PNG of the icon: blue on the left half, red on the right.
TColor blueThenRed(int x, int) { return x < 128 ? toolkit::rgb(0, 0, 255) : toolkit::rgb(255, 0, 0); }

const FixtureCase kFixtures[] = {
    {"indexed1.bmp", 8, 6, twoColour, 0},
    {"indexed4.bmp", 8, 6, sixteenColour, 0},
    {"indexed8.bmp", 8, 6, manyColour, 0},
    {"rle8.bmp", 8, 6, manyColour, 0},
    {"bitfields555.bmp", 8, 6, manyColour, 8},
    {"bitfields565.bmp", 8, 6, manyColour, 8},
    {"rgb24.bmp", 8, 6, manyColour, 0},
    {"rgb32.bmp", 8, 6, manyColour, 0},
    {"bitfields32-v5.bmp", 8, 6, manyColour, 0},
    {"rgb24-v5.bmp", 8, 6, manyColour, 0},
    {"os2-rgb24.bmp", 8, 6, manyColour, 0},
    {"os2-indexed8.bmp", 8, 6, manyColour, 0},
    {"alpha32.ico", 8, 6, manyWithClearCorners, 0},
    {"indexed4.ico", 8, 6, sixteenColour, 0},
    {"png256.ico", 256, 256, blueThenRed, 0},
    {"baseline.jpg", 32, 32, tileInteriorColour, 6},
    {"progressive.jpg", 32, 32, tileColour, 6},
    {"greyscale.jpg", 32, 32, greyTileColour, 3},
    {"cmyk.jpg", 32, 32, tileColour, 6},
    {"rgb24.png", 8, 6, manyColour, 0},
    {"rgb24-interlaced.png", 8, 6, manyColour, 0},
    {"rgb24-colour-key.png", 8, 6, manyWithClearTopLeft, 0},
    {"rgb48.png", 8, 6, manyColour, 0},
    {"indexed.png", 8, 6, sixteenColour, 0},
    {"grey8.png", 32, 32, greyTileColour, 0},
    {"grey16.png", 32, 32, greyTileColour, 0},
    {"alpha.png", 8, 6, manyWithClearCorners, 0},
};

class FixtureReading : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureReading, DecodesToTheKnownContent)
{
    const FixtureCase& fixture = GetParam();
    const toolkit::Bitmap bitmap = pictures::loadPicture(fixturePath(QString::fromLatin1(fixture.file)));
    EXPECT_TRUE(picturesMatch(bitmap, fixture.width, fixture.height, fixture.expected, fixture.tolerance));
}

INSTANTIATE_TEST_SUITE_P(EveryFixture, FixtureReading, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& test) { return testNameOf(test.param.file); });

}  // namespace
}  // namespace picture_tests
