#include "toolkit/Bitmap.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <utility>

using toolkit::Bitmap;
using toolkit::TColor;

TEST(Bitmap, ReadsOutsideThePictureYieldAllChannels255)
{
    const Bitmap picture(4, 3, 0x00102030);
    const struct {
        int x, y;
    } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {-10, -10}, {1 << 30, 1}};
    for (const auto& at : outside)
        EXPECT_EQ(picture.pixel(at.x, at.y), 0xFFFFFFFFu) << at.x << "," << at.y;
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
    EXPECT_EQ(empty.pixel(0, 0), 0xFFFFFFFFu);
}

// Large enough for the system's 2 MB pages, and small.
TEST(Bitmap, AnUnfilledBitmapHasItsSizeAndKeepsWhatItsRowsAreGiven)
{
    for (const auto& [width, height] : {std::pair{4096, 1024}, std::pair{3, 2}}) {
        Bitmap picture = Bitmap::unfilled(width, height);
        ASSERT_EQ(picture.width(), width);
        ASSERT_EQ(picture.height(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.scanLine(y)[x] = 0xFF000000u | static_cast<TColor>(x * 7 + y);
        EXPECT_EQ(picture.pixel(0, 0), 0u);
        EXPECT_EQ(picture.pixel(width - 1, height - 1), static_cast<TColor>((width - 1) * 7 + height - 1));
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
    picture.drawWith([](QPainter& painter) { painter.fillRect(0, 0, 2, 2, QColor(255, 0, 0)); });
    EXPECT_EQ(picture.pixel(1, 1), 0x000000FFu);
    EXPECT_EQ(picture.pixel(2, 2), toolkit::clWhite);
}

TEST(Bitmap, FromImageComposesTransparencyOverWhite)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(0, 0, 255, 255));
    source.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const Bitmap picture = Bitmap::fromImage(source);
    EXPECT_EQ(picture.pixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(picture.pixel(1, 0), toolkit::clWhite);
}
