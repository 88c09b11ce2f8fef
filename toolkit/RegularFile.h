#pragma once

// The old name of toolkit/input/RegularFile.h, for the video stage until it takes the new one.
#include "toolkit/input/RegularFile.h"

namespace toolkit::picture {
using namespace toolkit::input;
}  // namespace toolkit::picture
