#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>

namespace processing {

// An image operation in the shape every processing run expects of it:
//
// - its constructor is the preparation step, turning the dialog's parameter
//   into the tables the operation needs for a whole run;
// - pixelAt() computes the colour of one pixel of the result, reading only
//   the source picture, so results never feed into later pixels: the rule as
//   written, which the faster paths are held to;
// - computeRow() writes the results of the elements from..to-1 of one row
//   into the target, by a faster path with pixelAt()'s results, such as a row
//   kernel (computeRowByKernel()).
template <typename Operation>
concept PixelOperation = requires(const Operation& operation, const toolkit::Bitmap& source, toolkit::Bitmap& target,
                                  int x, int y)
{
    {
        operation.pixelAt(source, x, y)
        } -> std::same_as<toolkit::TColor>;
    operation.computeRow(source, target, y, x, x);
};

// A row kernel computes `count` neighbouring pixel words at once, count at
// least its lanes: kernel(rows, out, count) reads the window's rows, rows[0]
// to rows[2 * reach] from top to bottom, each pointing at the first pixel's
// column and read up to `reach` words to its left and right of the run. Its
// results must equal pixelAt()'s.
inline constexpr int kLongestReach = 4;
using WindowRows = std::array<const std::uint32_t*, 2 * kLongestReach + 1>;

// The elements first..last-1 of row y, all inside the target, computed by the
// kernel from copies of the window's rows in which every position outside the
// source is white, as pixel() reads it: for the pixels near the border.
template <typename Kernel>
void computeThroughPatches(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int first, int last,
                           int reach, int lanes, Kernel kernel)
{
    constexpr int kChunk = 64;  // at least any kernel's lanes
    std::array<std::array<std::uint32_t, kChunk + 2 * kLongestReach>, 2 * kLongestReach + 1> patch;
    std::array<std::uint32_t, kChunk> results;
    for (int x = first; x < last; x += kChunk) {
        const int count = std::min(kChunk, last - x);
        const int computed = std::max(count, lanes);
        WindowRows rows{};
        for (int d = -reach; d <= reach; ++d) {
            auto& row = patch[static_cast<std::size_t>(d + reach)];
            for (int i = 0; i < computed + 2 * reach; ++i)
                row[static_cast<std::size_t>(i)] = source.pixel(x - reach + i, y + d);
            rows[static_cast<std::size_t>(d + reach)] = row.data() + reach;
        }
        kernel(rows.data(), results.data(), computed);
        std::memcpy(target.scanLine(y) + x, results.data(), static_cast<std::size_t>(count) * sizeof results[0]);
    }
}

// Computes the elements from..to-1 of row y by the kernel. Where the whole
// window lies inside the source the kernel reads the source's own rows; near
// the border it reads patches (computeThroughPatches). Elements outside the
// target are skipped, as their writes would be lost.
template <typename Kernel>
void computeRowByKernel(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to, int reach,
                        int lanes, Kernel kernel)
{
    const int first = std::max(from, 0);
    const int last = std::min(to, target.width());
    if (y < 0 || y >= target.height() || first >= last)
        return;
    const int insideFirst = std::max(first, reach);
    const int insideLast = std::min(last, source.width() - reach);
    if (y - reach < 0 || y + reach >= source.height() || insideLast - insideFirst < lanes) {
        computeThroughPatches(source, target, y, first, last, reach, lanes, kernel);
        return;
    }
    computeThroughPatches(source, target, y, first, insideFirst, reach, lanes, kernel);
    WindowRows rows{};
    for (int d = -reach; d <= reach; ++d)
        rows[static_cast<std::size_t>(d + reach)] = source.scanLine(y + d) + insideFirst;
    kernel(rows.data(), target.scanLine(y) + insideFirst, insideLast - insideFirst);
    computeThroughPatches(source, target, y, insideLast, last, reach, lanes, kernel);
}

// Any prepared operation, as the run holds it: computes the elements
// from..to-1 of row y of the target from the source.
using RowOperation =
    std::function<void(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to)>;

// By reference: the point operations' tables are aligned for the vector
// kernels, and such a value is not passed in registers.
template <PixelOperation Operation>
RowOperation rowsOf(const Operation& operation)
{
    return [operation](const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) {
        operation.computeRow(source, target, y, from, to);
    };
}

}  // namespace processing
