#pragma once

// The content of the pictures in fixtures/, computed the same way as
// tools/pictures/make-fixtures.sh draws them.

#include "toolkit/bitmap/Bitmap.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace picture_tests {

using toolkit::TColor;
using ExpectedColour = std::function<TColor(int x, int y)>;

// 8 x 6, every pixel a colour of its own.
inline TColor manyColour(int x, int y) { return toolkit::rgb((x * 32 + y * 8) % 256, y * 40, 255 - x * 30); }

// The colour of palette index i of the sixteen-colour pictures.
inline TColor sixteenPaletteColour(int i)
{
    const int off = (i & 8) ? 64 : 0;
    const int on = (i & 8) ? 192 : 255;
    return toolkit::rgb((i & 1) ? on : off, (i & 2) ? on : off, (i & 4) ? on : off);
}

// 8 x 6 in sixteen colours.
inline TColor sixteenColour(int x, int y) { return sixteenPaletteColour((x + 3 * y) % 16); }

// 8 x 6 in black and white.
inline TColor twoColour(int x, int y) { return (3 * x + 5 * y) % 7 < 3 ? toolkit::clWhite : toolkit::clBlack; }

// 32 x 32 in four flat 16 x 16 tiles.
inline TColor tileColour(int x, int y)
{
    static constexpr TColor kTiles[] = {toolkit::rgb(200, 40, 40), toolkit::rgb(40, 180, 60), toolkit::rgb(50, 60, 200),
                                        toolkit::rgb(128, 128, 128)};
    return kTiles[(y / 16) * 2 + x / 16];
}

// What an expected-content function returns for a pixel whose colour does not
// matter to the test.
inline constexpr TColor kAnyColour = 0xFFFFFFFF;

// The tiles as a decoder with 2 x 2 chroma subsampling gives them back: the
// smooth upsampling of colour blends the two pixels either side of a tile
// border, which a decoder is right to do.
inline TColor tileInteriorColour(int x, int y)
{
    const auto nearBorder = [](int at) { return at == 15 || at == 16; };
    return nearBorder(x) || nearBorder(y) ? kAnyColour : tileColour(x, y);
}

inline TColor greyTileColour(int x, int y)
{
    const int level = 30 + 70 * ((y / 16) * 2 + x / 16);
    return toolkit::rgb(level, level, level);
}

inline QString fixturePath(const QString& name) { return QStringLiteral(PICTURE_FIXTURES "/") + name; }

// Compares a decoded picture with its expected content, every channel within
// the tolerance (kAnyColour matches anything), and checks the opaque filler of every bitmap word.
::testing::AssertionResult picturesMatch(const toolkit::Bitmap& bitmap, int width, int height,
                                         const ExpectedColour& expected, int tolerance);

}  // namespace picture_tests
