#include "RowPlanes.h"

#include <new>

namespace line_signal {

// Six planes of zeros take 9.5 MB, of which a run uses only the rows it
// selects. Taken from calloc, they come as fresh zero pages from the system,
// each paged in when first used, rather than all written while the main
// window is made.
RowPlanes::RowPlanes()
{
    for (auto& plane : planes_) {
        plane.reset(static_cast<int*>(std::calloc(kEntries, sizeof(int))));
        if (!plane)
            throw std::bad_alloc();
    }
}

void RowPlanes::saveColour(int firstPlane, int column, int row, toolkit::TColor colour)
{
    setEntry(firstPlane, column, row, toolkit::redOf(colour));
    setEntry(firstPlane + 1, column, row, toolkit::greenOf(colour));
    setEntry(firstPlane + 2, column, row, toolkit::blueOf(colour));
}

toolkit::TColor RowPlanes::savedColour(int firstPlane, int column, int row) const
{
    return toolkit::rgb(entry(firstPlane, column, row), entry(firstPlane + 1, column, row),
                        entry(firstPlane + 2, column, row));
}

}  // namespace line_signal
