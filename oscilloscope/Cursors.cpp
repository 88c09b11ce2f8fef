#include "Cursors.h"

namespace oscilloscope {

void CursorPair::click(ScopePoint point)
{
    if (first_ && !second_) {
        second_ = point;
        return;
    }
    first_ = point;
    second_.reset();
}

}  // namespace oscilloscope
