#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <array>
#include <cstdlib>
#include <memory>

namespace line_signal {

// The true colours of selected rows, saved before the black marker covers
// them: six planes (red, green, blue of the source view, then of the processed
// view), each with one entry per column 0..719 and row 1..551. The entry for
// column c and row r is entry c * 551 + r of its plane.
class RowPlanes {
public:
    static constexpr int kColumns = 720;
    static constexpr int kRows = 551;
    static constexpr int kEntries = kColumns * kRows + 1;
    static constexpr int kSourcePlanes = 0;     // planes 0, 1, 2
    static constexpr int kProcessedPlanes = 3;  // planes 3, 4, 5

    RowPlanes();

    static bool holds(int column, int row)
    {
        const int entry = column * kRows + row;
        return column >= 0 && column < kColumns && entry >= 0 && entry < kEntries;
    }
    int entry(int plane, int column, int row) const
    {
        return holds(column, row) ? planes_[plane][column * kRows + row] : 0;
    }
    void setEntry(int plane, int column, int row, int value)
    {
        if (holds(column, row))
            planes_[plane][column * kRows + row] = value;
    }

    // Saves a colour's red, green and blue into three planes from firstPlane on.
    void saveColour(int firstPlane, int column, int row, toolkit::TColor colour);
    // The colour composed from three planes, the low 8 bits of each entry.
    toolkit::TColor savedColour(int firstPlane, int column, int row) const;

private:
    struct Freer {
        void operator()(int* plane) const { std::free(plane); }
    };
    std::array<std::unique_ptr<int[], Freer>, 6> planes_;
};

}  // namespace line_signal
