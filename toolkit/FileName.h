#pragma once

// The old name of toolkit/input/FileName.h, for the video stage until it takes the new one.
#include "toolkit/input/FileName.h"

namespace toolkit {
using input::bytesOfFileName;
}  // namespace toolkit
