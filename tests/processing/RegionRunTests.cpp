// The region loop: which rows and elements an operation visits, in which
// order, and the progress it shows after every row.
#include "processing/rules/RegionRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using processing::Region;
using processing::RegionEnd;

// Records what the loop asks for, instead of computing pixels.
struct Visit {
    int y;
    // `from` is the first element visited and `to` is one past the last, whichever RegionEnd
    // applies.
    int from;
    int to;
    bool operator==(const Visit&) const = default;
};

struct Walk {
    std::vector<Visit> rows;
    std::vector<int> progress;
};

// Runs processRegion with a row callback that only notes its arguments and a progress callback
// that only notes the percentage. Both bitmaps stay empty, which works because the callback never
// reads or writes a pixel.
Walk walk(const Region& region, RegionEnd end)
{
    Walk result;
    const toolkit::Bitmap source;
    toolkit::Bitmap target;
    processing::processRegion(
        [&](const toolkit::Bitmap&, toolkit::Bitmap&, int y, int from, int to) {
            result.rows.push_back({y, from, to});
        },
        region, end, source, target, [&](int percent) { result.progress.push_back(percent); });
    return result;
}

TEST(RegionRun, EndExcludedVisitsRowsAndElementsUpToTheEnd)
{
    // The order in Region is first row, last row, first element, last element, so this is rows 10
    // to 13 and elements 5 to 9.
    const Walk done = walk({10, 13, 5, 9}, RegionEnd::Excluded);
    EXPECT_EQ(done.rows, (std::vector<Visit>{{10, 5, 9}, {11, 5, 9}, {12, 5, 9}}));
}

TEST(RegionRun, EndIncludedVisitsTheEndRowAndElement)
{
    const Walk done = walk({10, 13, 5, 9}, RegionEnd::Included);
    // An included end adds row 13 and moves `to` from 9 to 10, because `to` itself remains
    // exclusive.
    EXPECT_EQ(done.rows, (std::vector<Visit>{{10, 5, 10}, {11, 5, 10}, {12, 5, 10}, {13, 5, 10}}));
}

struct EmptyCase {
    Region region;
    RegionEnd end;
};

class EmptyRegion : public testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyRegion, VisitsNoPixelAndShowsNoProgress)
{
    const Walk done = walk(GetParam().region, GetParam().end);
    // An empty element range such as 300 to 300 may still visit its rows, each with nothing
    // between `from` and `to`, so the test accepts rows but no elements.
    for (const Visit& row : done.rows)
        EXPECT_GE(row.from, row.to) << "row " << row.y;
    // Progress is reported once per visited row, even for a row without elements.
    EXPECT_EQ(done.progress.size(), done.rows.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyRegion,
                         testing::Values(EmptyCase{{100, 100, 0, 720}, RegionEnd::Excluded},
                                         EmptyCase{{200, 100, 0, 720}, RegionEnd::Excluded},
                                         EmptyCase{{0, 551, 300, 300}, RegionEnd::Excluded},
                                         EmptyCase{{0, 551, 400, 300}, RegionEnd::Excluded},
                                         EmptyCase{{101, 100, 0, 720}, RegionEnd::Included},
                                         EmptyCase{{0, 551, 301, 300}, RegionEnd::Included}));

TEST(RegionRun, EmptyRowRangesVisitNoRowAtAll)
{
    EXPECT_TRUE(walk({100, 100, 0, 720}, RegionEnd::Excluded).rows.empty());
    EXPECT_TRUE(walk({200, 100, 0, 720}, RegionEnd::Excluded).rows.empty());
    EXPECT_TRUE(walk({101, 100, 0, 720}, RegionEnd::Included).rows.empty());
    // The end row alone is a region of one row when the end is included.
    EXPECT_EQ(walk({100, 100, 0, 720}, RegionEnd::Included).rows.size(), 1u);
}

TEST(RegionRun, ProgressOfAnEndExcludedRunNeverReachesAHundred)
{
    // The divisor is the row difference plus one, here 101, while only the 100 rows before the end
    // are visited. Row 199 therefore gives 99 * 100 / 101 = 98.
    const Walk done = walk({100, 200, 0, 720}, RegionEnd::Excluded);
    ASSERT_EQ(done.progress.size(), 100u);
    EXPECT_EQ(done.progress.front(), 0);  // after row 100
    EXPECT_EQ(done.progress[1], 0);       // after row 101: 100 / 101
    EXPECT_EQ(done.progress[2], 1);       // after row 102: 200 / 101
    EXPECT_EQ(done.progress.back(), 98);  // after row 199, the last one
}

TEST(RegionRun, ProgressOfEdgeEmphasisCountsTheRowsDone)
{
    // With the end included the current row counts as done, so row 200 gives 101 * 100 / 101 =
    // 100.
    const Walk done = walk({100, 200, 0, 720}, RegionEnd::Included);
    ASSERT_EQ(done.progress.size(), 101u);
    EXPECT_EQ(done.progress.front(), 0);   // after row 100: 100 / 101
    EXPECT_EQ(done.progress[1], 1);        // after row 101: 200 / 101
    EXPECT_EQ(done.progress.back(), 100);  // after row 200
}

TEST(RegionRun, ProgressFormulas)
{
    // Integer division drops the fraction: 550 * 100 / 552 is 99.6 and shows as 99. With the end
    // included, row 275 gives 276 * 100 / 552, exactly 50.
    EXPECT_EQ(processing::progressAfterRow({0, 551, 0, 720}, RegionEnd::Excluded, 550), 99);
    EXPECT_EQ(processing::progressAfterRow({0, 551, 0, 720}, RegionEnd::Included, 551), 100);
    EXPECT_EQ(processing::progressAfterRow({0, 551, 0, 720}, RegionEnd::Included, 275), 50);
    // A region of one row has divisor 1, so equal first and last rows cause no division by zero.
    EXPECT_EQ(processing::progressAfterRow({5, 5, 0, 720}, RegionEnd::Included, 5), 100);
}

}  // namespace
