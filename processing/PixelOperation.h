#pragma once

#include "toolkit/Bitmap.h"

#include <algorithm>
#include <concepts>
#include <functional>

namespace processing {

// An image operation in the shape every processing run expects of it:
//
// - its constructor is the preparation step, turning the dialog's parameter
//   into the tables the operation needs for a whole run;
// - pixelAt() computes the colour of one pixel of the result, reading only
//   the source picture, so results never feed into later pixels;
// - computeRow() writes the results of the elements from..to-1 of one row
//   into the target, pixel by pixel or by a faster path with the same result.
template <typename Operation>
concept PixelOperation = requires(const Operation& operation, const toolkit::Bitmap& source,
                                  toolkit::Bitmap& target, int x, int y) {
    { operation.pixelAt(source, x, y) } -> std::same_as<toolkit::TColor>;
    operation.computeRow(source, target, y, x, x);
};

// The plain way of computing a row: one pixelAt() per element.
template <typename Operation>
void computeRowPixelByPixel(const Operation& operation, const toolkit::Bitmap& source,
                            toolkit::Bitmap& target, int y, int from, int to)
{
    for (int x = from; x < to; ++x)
        target.setPixel(x, y, operation.pixelAt(source, x, y));
}

// A row computed with a faster path for runs of Lanes neighbouring pixels
// whose reads, reaching up to `reach` pixels away in every direction, all lie
// inside the picture; pixels nearer the border go one by one through
// pixelAt(). The faster path must give the same colours as pixelAt().
template <int Lanes, typename Operation, typename InsidePath>
void computeRowWithInsidePath(const Operation& operation, const toolkit::Bitmap& source, toolkit::Bitmap& target,
                              int y, int from, int to, int reach, InsidePath computeLanesInside)
{
    int x = from;
    if (y - reach >= 0 && y + reach < source.height()) {
        const int insideFrom = reach;
        computeRowPixelByPixel(operation, source, target, y, x, std::min(to, insideFrom));
        x = std::max(x, insideFrom);
        for (; x + Lanes <= to && x + Lanes - 1 + reach < source.width(); x += Lanes)
            computeLanesInside(x);
    }
    computeRowPixelByPixel(operation, source, target, y, x, to);
}

// Any prepared operation, as the run holds it: computes the elements
// from..to-1 of row y of the target from the source.
using RowOperation =
    std::function<void(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to)>;

template <PixelOperation Operation>
RowOperation rowsOf(Operation operation)
{
    return [operation = std::move(operation)](const toolkit::Bitmap& source, toolkit::Bitmap& target, int y,
                                              int from, int to) { operation.computeRow(source, target, y, from, to); };
}

}  // namespace processing
