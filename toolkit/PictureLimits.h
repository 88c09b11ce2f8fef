#pragma once

// The old name of toolkit/input/PictureLimits.h, for the video stage until it takes the new one.
#include "toolkit/input/PictureLimits.h"

namespace toolkit::picture {
using namespace toolkit::input;
}  // namespace toolkit::picture
