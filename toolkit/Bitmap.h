#pragma once

// The old name of toolkit/bitmap/Bitmap.h, for the operations' rules until they take the new one.
#include "toolkit/bitmap/Bitmap.h"
