// What the metafile player draws, checked at known pixels of fixtures written
// by libEMF and libuemf.

#include "MetafileFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using toolkit::Bitmap;
using toolkit::rgb;
using toolkit::TColor;

namespace {

// Sampled pixels are compared with these colours exactly, without tolerance, so a sample point has
// to lie where a shape's edge is not blended with its surroundings.
constexpr TColor kWhite = rgb(255, 255, 255);
constexpr TColor kRed = rgb(255, 0, 0);
constexpr TColor kGreen = rgb(0, 255, 0);
constexpr TColor kDarkGreen = rgb(0, 128, 0);
constexpr TColor kBlue = rgb(0, 0, 255);
constexpr TColor kYellow = rgb(255, 255, 0);
constexpr TColor kCyan = rgb(0, 255, 255);
constexpr TColor kMagenta = rgb(255, 0, 255);
constexpr TColor kGrey = rgb(128, 128, 128);
constexpr TColor kBlack = rgb(0, 0, 0);
constexpr TColor kOrange = rgb(255, 128, 0);

// Picture pixels per unit the fixture draws in: libEMF's reference device has
// 1024 pixels on 320 mm, the libuemf EMF fixtures 96 pixels an inch, the
// placeable WMF 1440 units an inch.
constexpr double kLibEmfPixel = 100.0 / 3.2 * 96 / 2540;
constexpr double kUemfPixel = 1.0;
// One fifteenth of a pixel per unit: 2160 units come to pixel 144.
constexpr double kTwip = 96.0 / 1440;

struct Size {
    const char* fixture;
    int width;
    int height;
};

class PictureSize : public testing::TestWithParam<Size> {};

TEST_P(PictureSize, IsTheFrameOrBoundsAt96Dpi)
{
    const Size expected = GetParam();
    const Bitmap picture = renderMetafile(expected.fixture, metafileFixture(expected.fixture));
    EXPECT_EQ(picture.width(), expected.width);
    EXPECT_EQ(picture.height(), expected.height);
}

// Millimetre frames come out rounded to the nearest pixel: 100 mm / 25.4 * 96 is 377.95, so 378,
// and 75 mm is 283.46, so 283. A4's 297 mm is 1122.52, so 1123. The window of plain.wmf is taken
// as pixels, one for each unit.
INSTANTIATE_TEST_SUITE_P(Metafiles, PictureSize,
                         testing::Values(Size{"shapes.emf", 378, 283},     // 100 x 75 mm frame
                                         Size{"page.emf", 794, 1123},      // A4 frame
                                         Size{"placeable.wmf", 384, 288},  // 4 x 3 inches
                                         Size{"plain.wmf", 200, 100}));    // the window it sets

// One expected colour at one point. The point stays in the units the fixture was drawn in, so it
// can be compared with the drawing calls, and the scale turns it into a picture pixel.
struct Pixel {
    const char* fixture;
    double scale;  // picture pixels per fixture unit
    double x, y;   // fixture units
    TColor colour;
    const char* what;
};

// GoogleTest finds this through the argument's type and prints the parameter of a failing case
// with it, instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const Pixel& pixel) { return out << pixel.fixture << ": " << pixel.what; }

class PixelAt : public testing::TestWithParam<Pixel> {};

TEST_P(PixelAt, HasTheDrawnColour)
{
    const Pixel expected = GetParam();
    const Bitmap picture = renderMetafile(expected.fixture, metafileFixture(expected.fixture));
    // Rounds to the nearest pixel: 60, 50 in shapes.emf is 70.87, 59.06 and so pixel 71, 59.
    // Rounding can shift a point by up to half a pixel, so new points should keep further than
    // that from an edge.
    const int x = static_cast<int>(std::lround(expected.x * expected.scale));
    const int y = static_cast<int>(std::lround(expected.y * expected.scale));
    EXPECT_EQ(picture.pixel(x, y), expected.colour) << "at " << x << ", " << y;
}

// Coloured points are paired with white ones close by, because a colour alone would also pass if a
// shape filled its whole bounding box. The poly-polygon takes three points on one row, 20, 35 and
// 50: the white one in the middle shows that its two polygons were not joined into one.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PixelAt,
    testing::Values(Pixel{"shapes.emf", kLibEmfPixel, 60, 50, kRed, "a filled rectangle's inside is its brush"},
                    Pixel{"shapes.emf", kLibEmfPixel, 10, 10, kWhite, "the background is white"},
                    Pixel{"shapes.emf", kLibEmfPixel, 110, 50, kWhite, "nothing right of the rectangle"},
                    Pixel{"shapes.emf", kLibEmfPixel, 160, 60, kBlue, "an ellipse is filled"},
                    Pixel{"shapes.emf", kLibEmfPixel, 123, 23, kWhite, "an ellipse leaves its box's corners"},
                    Pixel{"shapes.emf", kLibEmfPixel, 260, 140, kMagenta, "a polygon is filled"},
                    Pixel{"shapes.emf", kLibEmfPixel, 225, 195, kWhite, "a polygon leaves what is outside"},
                    Pixel{"shapes.emf", kLibEmfPixel, 160, 150, kBlack, "a line drawn with a wide pen"},
                    Pixel{"shapes.emf", kLibEmfPixel, 20, 220, kGrey, "the first polygon of a poly-polygon"},
                    Pixel{"shapes.emf", kLibEmfPixel, 35, 220, kWhite, "between the poly-polygon's polygons"},
                    Pixel{"shapes.emf", kLibEmfPixel, 50, 220, kGrey, "the second polygon of a poly-polygon"},
                    Pixel{"shapes.emf", kLibEmfPixel, 260, 40, kOrange, "a filled path"},
                    Pixel{"shapes.emf", kLibEmfPixel, 225, 90, kWhite, "outside the filled path"},
                    Pixel{"plain.wmf", 1, 50, 50, kRed, "a WMF rectangle"},
                    Pixel{"plain.wmf", 1, 150, 30, kBlue, "a WMF polygon"},
                    Pixel{"plain.wmf", 1, 100, 50, kWhite, "between the WMF shapes"},
                    Pixel{"placeable.wmf", kTwip, 2160, 2160, kRed, "a rectangle in placeable units"},
                    Pixel{"placeable.wmf", kTwip, 4320, 1440, kBlue, "an ellipse in placeable units"}));

// Each white point lies in a part that a simpler shape would have covered: a full ellipse would
// colour the pie's and the chord's, and a plain rectangle the rounded corner's. The chord's cut
// has to pass between y 65 and y 85 at x 150.
INSTANTIATE_TEST_SUITE_P(Curves, PixelAt,
                         testing::Values(Pixel{"curves.wmf", 1, 70, 25, kYellow, "a pie's quarter between its radials"},
                                         Pixel{"curves.wmf", 1, 30, 70, kWhite, "a pie leaves the rest of its ellipse"},
                                         Pixel{"curves.wmf", 1, 150, 27, kCyan, "a rounded rectangle is filled"},
                                         Pixel{"curves.wmf", 1, 111, 11, kWhite,
                                               "a rounded rectangle's corner is round"},
                                         Pixel{"curves.wmf", 1, 150, 65, kMagenta, "a chord is filled"},
                                         Pixel{"curves.wmf", 1, 150, 85, kWhite, "a chord leaves the cut-off segment"},
                                         Pixel{"clip.emf", kUemfPixel, 280, 45, kYellow, "an EMF pie"},
                                         Pixel{"clip.emf", kUemfPixel, 240, 75, kWhite, "outside the EMF pie"},
                                         Pixel{"clip.emf", kUemfPixel, 260, 140, kCyan, "an EMF rounded rectangle"}));

// The scaled rectangle's edge at 100 units is pixel 118, so the samples at pixels 106 and 130
// bracket it. A wrong scale in either direction changes one of them.
INSTANTIATE_TEST_SUITE_P(
    Mapping, PixelAt,
    testing::Values(Pixel{"mapping.emf", kLibEmfPixel, 90, 90, kRed, "an anisotropic window scaled twice"},
                    Pixel{"mapping.emf", kLibEmfPixel, 110, 110, kWhite, "the scaled rectangle ends at 100"},
                    Pixel{"mapping.emf", kLibEmfPixel, 160, 64, kBlue, "tenths of millimetres, y upwards"},
                    Pixel{"mapping.emf", kLibEmfPixel, 120, 64, kWhite, "left of the metric rectangle"}));

// Each restore is checked by something drawn after it: a player that ignored it would keep the
// later pen or brush, or go on clipping. The clip itself needs both a point inside, to show that
// drawing still happens, and one outside, to show that it is cut off.
INSTANTIATE_TEST_SUITE_P(
    SavedStatesAndClipping, PixelAt,
    testing::Values(Pixel{"saved_state.emf", kLibEmfPixel, 160, 40, kBlue, "the pen selected after saving"},
                    Pixel{"saved_state.emf", kLibEmfPixel, 160, 120, kRed, "restoring brings the saved pen back"},
                    Pixel{"placeable.wmf", kTwip, 4950, 3750, kRed, "a WMF restore brings the saved brush back"},
                    Pixel{"clip.emf", kUemfPixel, 50, 50, kRed, "inside the clip rectangle"},
                    Pixel{"clip.emf", kUemfPixel, 150, 50, kWhite, "the clip cuts the rectangle off"},
                    Pixel{"clip.emf", kUemfPixel, 100, 220, kBlue, "restoring the state lifts the clip"},
                    Pixel{"placeable.wmf", kTwip, 360, 360, kMagenta, "inside a WMF clip rectangle"},
                    Pixel{"placeable.wmf", kTwip, 1000, 1000, kWhite, "outside a WMF clip rectangle"}));

// Four different colours fix the orientation as well as the stretch: a bitmap drawn upside down
// would swap red with blue and green with yellow, and a mirrored one red with green.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, PixelAt,
    testing::Values(Pixel{"bitmap.emf", kUemfPixel, 65, 65, kRed, "the bitmap's top left pixel, stretched"},
                    Pixel{"bitmap.emf", kUemfPixel, 155, 65, kGreen, "the top right pixel"},
                    Pixel{"bitmap.emf", kUemfPixel, 65, 155, kBlue, "the bottom left pixel"},
                    Pixel{"bitmap.emf", kUemfPixel, 155, 155, kYellow, "the bottom right pixel"},
                    Pixel{"bitmap.emf", kUemfPixel, 210, 210, kWhite, "outside the stretched bitmap"}));

// How many pixels of a picture area, given in fixture units, satisfy a test.
int countPixels(const Bitmap& picture, double scale, QRectF area, const std::function<bool(TColor)>& counts)
{
    // Corners are truncated, not rounded, and a QRect made from two points includes both, hence
    // the <= in the loops. The area 25, 125, 70, 70 in libEMF units becomes columns 29 to 112 and
    // rows 147 to 230. Nothing here clips to the picture, so the area has to lie within it.
    const QRect pixels(QPoint(static_cast<int>(area.left() * scale), static_cast<int>(area.top() * scale)),
                       QPoint(static_cast<int>(area.right() * scale), static_cast<int>(area.bottom() * scale)));
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += counts(picture.pixel(x, y)) ? 1 : 0;
    return count;
}

// All three channels must be below 100, so black ink and its darker blended edges count, while mid
// grey at 128 and saturated colours such as blue do not.
bool isDark(TColor colour)
{
    return toolkit::redOf(colour) < 100 && toolkit::greenOf(colour) < 100 && toolkit::blueOf(colour) < 100;
}

// The wanted colour is captured by value, so the returned test stays valid after this call ends.
auto isColour(TColor wanted)
{
    return [wanted](TColor colour) { return colour == wanted; };
}

// Counts pixels in a box rather than sampling one, so the test does not depend on where the hatch
// lines fall. Both colours are required: a solid fill would leave no white, and a missing brush no
// green.
TEST(HatchedBrush, ShowsItsLinesAndTheBackgroundBetween)
{
    const Bitmap emf = renderMetafile("shapes.emf", metafileFixture("shapes.emf"));
    const QRectF emfBox(25, 125, 70, 70);
    EXPECT_GT(countPixels(emf, kLibEmfPixel, emfBox, isColour(kDarkGreen)), 100);
    EXPECT_GT(countPixels(emf, kLibEmfPixel, emfBox, isColour(kWhite)), 100);

    const Bitmap wmf = renderMetafile("placeable.wmf", metafileFixture("placeable.wmf"));
    const QRectF wmfBox(450, 3100, 900, 800);
    EXPECT_GT(countPixels(wmf, kTwip, wmfBox, isColour(kDarkGreen)), 50);
    EXPECT_GT(countPixels(wmf, kTwip, wmfBox, isColour(kWhite)), 50);
}

TEST(Text, DrawsDarkGlyphsInItsBoxOnly)
{
    const Bitmap emf = renderMetafile("text.emf", metafileFixture("text.emf"));
    EXPECT_GT(countPixels(emf, kLibEmfPixel, QRectF(20, 20, 160, 30), isDark), 200);
    // The strip just below the line must hold no dark pixel at all, which catches text placed too
    // low or drawn too large.
    EXPECT_EQ(countPixels(emf, kLibEmfPixel, QRectF(20, 55, 160, 20), isDark), 0);

    const Bitmap wmf = renderMetafile("placeable.wmf", metafileFixture("placeable.wmf"));
    EXPECT_GT(countPixels(wmf, kTwip, QRectF(3000, 3000, 1500, 300), isDark), 100);
}

TEST(Text, ColourAndOpaqueBackgroundAreTheDesigns)
{
    const Bitmap emf = renderMetafile("text.emf", metafileFixture("text.emf"));
    // Accepts edges blended towards white as long as green stays below 80. The green limit also
    // keeps white and yellow, both with green at 255, from counting as ink.
    auto isRedInk = [](TColor colour) { return toolkit::redOf(colour) > 150 && toolkit::greenOf(colour) < 80; };
    EXPECT_GT(countPixels(emf, kLibEmfPixel, QRectF(20, 80, 150, 25), isRedInk), 50);
    EXPECT_GT(countPixels(emf, kLibEmfPixel, QRectF(20, 140, 80, 22), isColour(kYellow)), 200);
}

TEST(Text, EscapementTurnsTheLine)
{
    // "Upward" at 90 degrees runs up from its reference point: taller than wide.
    const Bitmap emf = renderMetafile("text.emf", metafileFixture("text.emf"));
    // Counts even the faintest blended edge, which makes the demand for zero below as strict as it
    // can be.
    auto isInk = [](TColor colour) { return colour != toolkit::clWhite; };
    const int tall = countPixels(emf, kLibEmfPixel, QRectF(278, 150, 30, 70), isInk);
    // This box starts at the height where the tall one ends. Truncation puts row 259 in both, so
    // ink there from column 330 on already fails the test. Its right edge, 320 units, is 377.95
    // and truncates to column 377.
    const int wide = countPixels(emf, kLibEmfPixel, QRectF(280, 220, 40, 19), isInk);
    EXPECT_GT(tall, 100);
    EXPECT_EQ(wide, 0);
}

}  // namespace
