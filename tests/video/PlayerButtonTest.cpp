// The face of a player button along its edges, pixel by pixel: W the
// highlight, K the dark shadow, S the shadow, F the face. The glyph stays in
// the middle, clear of the rows and columns looked at.
#include "video/player/PlayerButton.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

namespace {

using video::player::MediaButton;
using video::player::PlayerButton;

constexpr int kWidth = 30;
constexpr int kHeight = 24;

char letterOf(QRgb pixel)
{
    switch (pixel & 0xFFFFFF) {
    case 0xFFFFFF: return 'W';
    case 0x000000: return 'K';
    case 0x808080: return 'S';
    case 0xC0C0C0: return 'F';
    default: return '?';
    }
}

std::string rowOf(const QImage& image, int y)
{
    std::string row;
    for (int x = 0; x < image.width(); ++x)
        row += letterOf(image.pixel(x, y));
    return row;
}

QImage faceOf(MediaButton kind, bool checked)
{
    PlayerButton button(kind, nullptr);
    button.resize(kWidth, kHeight);
    button.setChecked(checked);
    return button.grab().toImage();
}

std::string run(char first, int count, char middle, const std::string& last)
{
    return std::string(1, first) + std::string(static_cast<std::size_t>(count), middle) + last;
}

}  // namespace

// Raised: light above and left, dark below and right, and a shadow inside
// that; the last column and row stay the face, a gap to the next button.
TEST(PlayerButtonFace, RaisedHasTwoRingsOfItsOwnColours)
{
    const QImage face = faceOf(MediaButton::Stop, false);
    ASSERT_EQ(face.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(rowOf(face, 0), run('W', 27, 'W', "KF"));
    EXPECT_EQ(rowOf(face, 1), run('W', 26, 'F', "SKF"));
    EXPECT_EQ(rowOf(face, kHeight - 3), run('W', 27, 'S', "KF"));
    EXPECT_EQ(rowOf(face, kHeight - 2), run('K', 28, 'K', "F"));
    EXPECT_EQ(rowOf(face, kHeight - 1), run('F', 29, 'F', ""));
}

// Held down: dark above and left, light below and right, no inner shadow.
TEST(PlayerButtonFace, SunkenTurnsTheOuterRingAndDropsTheInner)
{
    const QImage face = faceOf(MediaButton::Play, true);
    EXPECT_EQ(rowOf(face, 0), run('K', 27, 'K', "WF"));
    EXPECT_EQ(rowOf(face, 1), run('K', 27, 'F', "WF"));
    EXPECT_EQ(rowOf(face, kHeight - 3), run('K', 27, 'F', "WF"));
    EXPECT_EQ(rowOf(face, kHeight - 2), run('W', 28, 'W', "F"));
}
