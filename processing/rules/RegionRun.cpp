#include "RegionRun.h"

namespace processing {
namespace {

int pastEnd(int last, RegionEnd end) { return end == RegionEnd::Included ? last + 1 : last; }

}  // namespace

int progressAfterRow(const Region& region, RegionEnd end, int y)
{
    const int rowsSpanned = region.LastRow - region.FirstRow + 1;
    if (end == RegionEnd::Included) {
        // Counted in rows done, including y, and divided in floating point.
        const double rowsDone = y - region.FirstRow + 1;
        return static_cast<int>(rowsDone * 100 / rowsSpanned);
    }
    return (y - region.FirstRow) * 100 / rowsSpanned;
}

void processRegion(const RowOperation& rows, const Region& region, RegionEnd end, const toolkit::Bitmap& source,
                   toolkit::Bitmap& target, const std::function<void(int percent)>& showProgress)
{
    const int rowsEnd = pastEnd(region.LastRow, end);
    const int elementsEnd = pastEnd(region.LastElement, end);
    for (int y = region.FirstRow; y < rowsEnd; ++y) {
        rows(source, target, y, region.FirstElement, elementsEnd);
        showProgress(progressAfterRow(region, end, y));
    }
}

}  // namespace processing
