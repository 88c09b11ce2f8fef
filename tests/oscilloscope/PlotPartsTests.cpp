// The oscilloscope's own drawing and pointing helpers: where a value lies on
// a plot, the ticks of a scale, the point a pointer reads, the cursors' pair
// and the region two clicks span.
#include "oscilloscope/Cursors.h"
#include "oscilloscope/HistogramPlot.h"
#include "oscilloscope/LineSignalPlot.h"
#include "oscilloscope/PlotArea.h"
#include "oscilloscope/RegionPicker.h"
#include "oscilloscope/TelevisionLinePlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace oscilloscope;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

TEST(PlotArea, MapsValuesOntoItsFrameAndBack)
{
    // Columns 0..719 over 720 pixels from x = 40; levels -10..270 over 280
    // pixels upwards from y = 300.
    const PlotArea area(QRectF(40, 20, 720, 280), {0, 720}, {-10, 270});
    EXPECT_DOUBLE_EQ(area.screenX(0), 40);
    EXPECT_DOUBLE_EQ(area.screenX(360), 400);
    EXPECT_DOUBLE_EQ(area.screenY(-10), 300);
    EXPECT_DOUBLE_EQ(area.screenY(270), 20);
    EXPECT_DOUBLE_EQ(area.screenY(130), 160);
    EXPECT_DOUBLE_EQ(area.xAt(400), 360);
    EXPECT_DOUBLE_EQ(area.yAt(160), 130);
}

TEST(PlotArea, LeavesRoomForTheScalesAndNeverLessThanAPixel)
{
    EXPECT_EQ(PlotArea::insideScales(QSize(604, 154)), QRectF(46, 24, 500, 100));
    const QRectF tiny = PlotArea::insideScales(QSize(10, 10));
    EXPECT_GE(tiny.width(), 1);
    EXPECT_GE(tiny.height(), 1);
}

TEST(Scales, PutTicksAtTheWholeStepsWithin)
{
    EXPECT_EQ(ticksBetween(9.78, 63.04, 5), (std::vector<double>{10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));
    EXPECT_EQ(ticksBetween(0, 255, 51), (std::vector<double>{0, 51, 102, 153, 204, 255}));
    EXPECT_EQ(ticksBetween(-350, 750, 200), (std::vector<double>{-200, 0, 200, 400, 600}));
    EXPECT_EQ(ticksBetween(0, 0.3, 0.1), (std::vector<double>{0, 0.1, 0.2, 0.30000000000000004}));
    // The finest step whose ticks stand 30 pixels apart on 600 pixels for 53 us.
    EXPECT_EQ(tickStep(53, 600, 30, {1, 2, 5, 10}), 5);
    EXPECT_EQ(tickStep(53, 60, 30, {1, 2, 5, 10}), 10);
}

TEST(Scales, NameTheWholeValueNearestWithinTheirRange)
{
    EXPECT_EQ(nearestWhole(286.5, 0, 719), 287);
    EXPECT_EQ(nearestWhole(286.49, 0, 719), 286);
    EXPECT_EQ(nearestWhole(-3, 0, 719), 0);
    EXPECT_EQ(nearestWhole(900, 0, 719), 719);
    EXPECT_EQ(nearestWhole(kNone, 0, 719), 0);
}

TEST(Pointer, ReadsTheCurveNearestToItsLevel)
{
    const std::vector<Curve> curves{{{kNone, 40, 200}, Qt::green, "Выход"}, {{kNone, 60, 100}, Qt::yellow, "Вход"}};
    struct Case {
        int column;
        double pointer;
        int level;
    };
    for (const auto& [column, pointer, level] : {
             Case{1, 0, 40}, Case{1, 49, 40}, Case{1, 51, 60}, Case{1, 255, 60},  // two curves
             Case{2, 140, 100}, Case{2, 160, 200},                                // and at the next column
             Case{0, 87.4, 87}, Case{0, 300, 255}, Case{0, -20, 0},               // no curve: the pointer itself
             Case{5, 123.6, 124},                                                 // beyond the curves
         })
        EXPECT_EQ(pointedLevel(curves, column, pointer), level) << column << " at " << pointer;
    EXPECT_EQ(pointedLevel({}, 10, 77.2), 77);
}

TEST(Cursors, AlternateInPairs)
{
    CursorPair cursors;
    EXPECT_FALSE(cursors.first());
    cursors.click({100, 101});
    EXPECT_EQ(cursors.first(), (ScopePoint{100, 101}));
    EXPECT_FALSE(cursors.second());
    EXPECT_FALSE(cursors.complete());
    cursors.click({200, 201});
    EXPECT_EQ(cursors.first(), (ScopePoint{100, 101}));
    EXPECT_EQ(cursors.second(), (ScopePoint{200, 201}));
    EXPECT_TRUE(cursors.complete());
    cursors.click({50, 51});
    EXPECT_EQ(cursors.first(), (ScopePoint{50, 51}));
    EXPECT_FALSE(cursors.second());
    cursors.clear();
    EXPECT_FALSE(cursors.first());
}

TEST(RegionPick, SpansBothClickedPixelsWhicheverCameFirst)
{
    const QSize picture(720, 576);
    EXPECT_EQ(regionBetween({10, 20}, {19, 29}, picture), QRect(10, 20, 10, 10));
    EXPECT_EQ(regionBetween({19, 29}, {10, 20}, picture), QRect(10, 20, 10, 10));
    EXPECT_EQ(regionBetween({19, 20}, {10, 29}, picture), QRect(10, 20, 10, 10));
    EXPECT_EQ(regionBetween({5, 5}, {5, 5}, picture), QRect(5, 5, 1, 1));
    // Cut to the picture.
    EXPECT_EQ(regionBetween({-5, 570}, {3, 600}, picture), QRect(0, 570, 4, 6));
    EXPECT_TRUE(regionBetween({800, 10}, {900, 20}, picture).isEmpty());
    EXPECT_EQ(regionBetween({700, 560}, {719, 575}, picture), QRect(700, 560, 20, 16));
}

TEST(RegionPick, IsPickedInThePictureAsItIsFitted)
{
    RegionPicker picker;
    picker.resize(400, 400);
    picker.setPicture(QImage(720, 576, QImage::Format_RGB32));
    // 720 x 576 fitted into 400 x 400: scale 5/9, 400 x 320, 40 pixels above and below.
    EXPECT_EQ(picker.pictureFrame(), QRectF(0, 40, 400, 320));
    EXPECT_EQ(picker.pixelAt(QPointF(0, 40)), QPoint(0, 0));
    EXPECT_EQ(picker.pixelAt(QPointF(399.9, 359.9)), QPoint(719, 575));
    EXPECT_EQ(picker.pixelAt(QPointF(100, 100)), QPoint(180, 108));
    EXPECT_EQ(picker.pixelAt(QPointF(10, 30)), QPoint(18, -18));
}

// A histogram plot far narrower than its 256 values still shows a bar for
// any one value.
TEST(HistogramPlot, ShowsEveryValueOnANarrowPlot)
{
    HistogramPlot plot;
    plot.resize(200, 120);
    for (int value = 0; value < 256; ++value) {
        Histogram histogram{};
        histogram[static_cast<std::size_t>(value)] = 1;
        plot.setHistogram(histogram, QColor(0x12, 0x34, 0x56));
        const QImage shown = plot.picture();
        bool bar = false;
        for (int x = 0; x < shown.width() && !bar; ++x)
            bar = (shown.pixel(x, shown.height() / 2) & 0xFFFFFF) == 0x123456;
        ASSERT_TRUE(bar) << "no bar for " << value;
    }
}

TEST(TelevisionLinePlot, SpansSyncToWhiteAndTheLinesOwnPeaks)
{
    EXPECT_EQ(millivoltRangeOf({}).first, -350);
    EXPECT_EQ(millivoltRangeOf({}).last, 750);
    EXPECT_EQ(millivoltRangeOf({-300, 0, 700}).first, -350);
    EXPECT_EQ(millivoltRangeOf({-300, 0, 700}).last, 750);
    EXPECT_EQ(millivoltRangeOf({-300, 933}).last, 973);
    EXPECT_EQ(millivoltRangeOf({-400, 0}).first, -440);
}

// The marks lie where the standard puts its levels: a plot 300 pixels high
// over -350..750 mV has its frame from row 12 to row 270, so a level of m
// millivolts at row 270 - (m + 350) / 1100 * 258. The left half of the frame
// holds the dashed lines alone, the names being at the right end.
// The rows of a margin's columns that hold any text, as bands of rows.
std::vector<std::pair<int, int>> textBands(const QImage& shown, int fromX, int toX, int belowY)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < belowY; ++y) {
        bool inked = false;
        for (int x = fromX; x < toX && !inked; ++x)
            inked = QColor(shown.pixel(x, y)) != kScreenBackground;
        if (!inked)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

TEST(TelevisionLinePlot, PutsTheUnitClearOfTheTopLabel)
{
    // A peak of 960 mV and the room left above it put the tick of 1000 mV,
    // labelled, on the frame's top edge.
    TelevisionLinePlot plot;
    plot.resize(420, 240);
    std::vector<double> line(864, 339);
    line[500] = 960;
    plot.setLine(LineStandard::lines625, line, 13.5e6, Qt::green);
    const QImage shown = plot.picture();
    const QRectF frame = PlotArea::insideScales(plot.size());
    const int top = static_cast<int>(frame.top());
    const std::vector<std::pair<int, int>> bands = textBands(shown, 0, static_cast<int>(frame.left()), top + 10);
    // The unit above, the top label at the edge, a free row between.
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_GT(bands[0].first, 0);
    EXPECT_LT(bands[0].second + 1, bands[1].first);
    EXPECT_LT(bands[1].first, top);
}

TEST(TelevisionLinePlot, MarksTheBlackAndWhiteOfTheChosenStandard)
{
    const auto markedRows = [](LineStandard standard) {
        TelevisionLinePlot plot;
        plot.resize(600, 300);
        plot.setLine(standard, {}, 13.5e6, Qt::yellow);
        const QImage shown = plot.picture();
        std::vector<int> rows;
        for (int y = 24; y <= 270; ++y) {
            int marked = 0;
            for (int x = 46; x < 300; ++x)
                marked += QColor(shown.pixel(x, y)) == kReferenceColour ? 1 : 0;
            if (marked > 50)
                rows.push_back(y);
        }
        return rows;
    };
    const auto rowOf = [](double millivolts) { return 270 - (millivolts + 350) / 1100 * 246; };
    const auto near = [](const std::vector<int>& rows, double y) {
        return std::ranges::any_of(rows, [y](int row) { return std::abs(row - y) <= 1; });
    };
    const std::vector<int> rows625 = markedRows(LineStandard::lines625);
    EXPECT_EQ(rows625.size(), 2u);
    EXPECT_TRUE(near(rows625, rowOf(0)));
    EXPECT_TRUE(near(rows625, rowOf(700)));
    const std::vector<int> rows525 = markedRows(LineStandard::lines525);
    EXPECT_EQ(rows525.size(), 3u);
    EXPECT_TRUE(near(rows525, rowOf(0)));
    EXPECT_TRUE(near(rows525, rowOf(7.5 * 1000 / 140)));
    EXPECT_TRUE(near(rows525, rowOf(100.0 * 1000 / 140)));
    EXPECT_FALSE(near(rows525, rowOf(700)));
}

}  // namespace
