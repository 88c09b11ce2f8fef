#pragma once

namespace processing {

// The rectangle a processing dialog chooses: rows FirstRow..LastRow and
// elements (columns) FirstElement..LastElement. Nothing keeps the bounds in
// order; an inverted rectangle simply holds no pixel.
struct Region {
    int FirstRow = 0;
    int LastRow = 0;
    int FirstElement = 0;
    int LastElement = 0;
};

// Whether an operation visits the end row and the end element of its region.
enum class RegionEnd { Excluded, Included };

}  // namespace processing
