#pragma once

#include "PixelOperation.h"
#include "Region.h"

#include <functional>

namespace processing {

// The progress, 0..100, shown once row y of the region is done.
int progressAfterRow(const Region& region, RegionEnd end, int y);

// Recomputes the region of the target from the source: rows in ascending
// order, and within a row the elements in ascending order, reporting the
// progress after every row. Positions outside the pictures follow the
// bitmap's rule (reads give white, writes are lost).
void processRegion(const RowOperation& rows, const Region& region, RegionEnd end, const toolkit::Bitmap& source,
                   toolkit::Bitmap& target, const std::function<void(int percent)>& showProgress);

}  // namespace processing
