#include "RowPlanes.h"

RowPlanes::RowPlanes()
{
    for (auto& plane : planes_)
        plane.assign(kEntries, 0);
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
