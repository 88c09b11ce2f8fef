#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>

namespace pictures {

// The bitmap as a PNG file of 8-bit red, green and blue, written by Qt's
// PNG writer into memory. Throws std::bad_alloc when there is no memory for it.
QByteArray encodePng(const toolkit::Bitmap& bitmap);

}  // namespace pictures
