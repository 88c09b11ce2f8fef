// The bevels of a panel, pixel by pixel: W the highlight, S the shadow, R the
// panel's own colour inside.
#include "toolkit/Panel.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The mask drops the alpha byte, so only red, green and blue decide the letter. A colour outside
// the three known ones becomes '?', which never occurs in an expected row and so always fails the
// comparison.
char letterOf(QRgb pixel)
{
    switch (pixel & 0xFFFFFF) {
    case 0xFFFFFF: return 'W';
    case 0x808080: return 'S';
    case 0xFF0000: return 'R';
    default: return '?';
    }
}

std::vector<std::string> rowsOf(toolkit::TPanel& panel)
{
    // grab() renders the panel without its being shown, so no window manager or screen takes part.
    // The picture has one pixel for each of the panel's only at a device pixel ratio of 1, which
    // the expected rows rely on.
    const QImage image = panel.grab().toImage();
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += letterOf(image.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

// One panel and its expected picture: rows holds size.height() strings of size.width() letters,
// top to bottom. The width applies to the outer and the inner bevel alike.
struct BevelCase {
    const char* name;
    QSize size;
    int outer;
    int inner;
    int width;
    std::vector<std::string> rows;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BevelCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const BevelCase& c, std::ostream* out) { *out << c.name; }

using toolkit::TPanel;

}  // namespace

class PanelBevel : public testing::TestWithParam<BevelCase> {};

// Rings are drawn from the edge inwards, the outer bevel's first. In the 6 by 5 case two rings
// take 4 pixels from each dimension, which leaves 2 by 1 of the panel's colour. The right and
// bottom sides own the shared corners: the top right and bottom left pixels of a raised ring are
// S, those of a lowered ring W.
TEST_P(PanelBevel, IsDrawnRingByRing)
{
    TPanel panel;
    // Pure red can be mistaken for neither the highlight nor the shadow, so an R proves that no
    // bevel reached that pixel.
    panel.setColor(QColor(0xFF, 0x00, 0x00));
    panel.resize(GetParam().size);
    panel.setBevelOuter(GetParam().outer);
    panel.setBevelInner(GetParam().inner);
    panel.setBevelWidth(GetParam().width);
    // Comparing whole vectors also checks the number of rows and their lengths, so a panel of the
    // wrong size fails too.
    EXPECT_EQ(rowsOf(panel), GetParam().rows);
}

// The last argument turns each case's name into the test's suffix; GoogleTest accepts only unique
// names of letters, digits and underscores there. The last case asks for 5 + 5 rings in 3 by 3
// pixels: one ring fits, and the single pixel left in the middle keeps the panel's colour.
INSTANTIATE_TEST_SUITE_P(Panels, PanelBevel,
                         testing::Values(
                             // A raised outer and a lowered inner bevel, each one ring.
                             BevelCase{"raised_and_lowered",
                                       {6, 5},
                                       TPanel::bvRaised,
                                       TPanel::bvLowered,
                                       1,
                                       {
                                           "WWWWWS",
                                           "WSSSWS",
                                           "WSRRWS",
                                           "WWWWWS",
                                           "SSSSSS",
                                       }},
                             // A wider bevel is as many rings.
                             BevelCase{"two_wide",
                                       {6, 6},
                                       TPanel::bvRaised,
                                       TPanel::bvNone,
                                       2,
                                       {
                                           "WWWWWS",
                                           "WWWWSS",
                                           "WWRRSS",
                                           "WWRRSS",
                                           "WSSSSS",
                                           "SSSSSS",
                                       }},
                             // Lowered: the shadow above and left.
                             BevelCase{"lowered",
                                       {4, 4},
                                       TPanel::bvLowered,
                                       TPanel::bvNone,
                                       1,
                                       {
                                           "SSSW",
                                           "SRRW",
                                           "SRRW",
                                           "WWWW",
                                       }},
                             // A bevel wider than the panel has room for stops where no ring fits.
                             BevelCase{"wider_than_the_room",
                                       {3, 3},
                                       TPanel::bvRaised,
                                       TPanel::bvRaised,
                                       5,
                                       {
                                           "WWS",
                                           "WRS",
                                           "SSS",
                                       }}),
                         [](const testing::TestParamInfo<BevelCase>& c) { return std::string(c.param.name); });
