#pragma once

#include "toolkit/Bitmap.h"

#include <QByteArray>

namespace toolkit::picture {

// Decodes the largest image of an icon file, a bitmap with its mask or a PNG,
// composed over white: transparent pixels become white. Throws toolkit::Error
// "Icon image is not valid" when the bytes are not such an icon.
Bitmap readIcon(const QByteArray& bytes);

}  // namespace toolkit::picture
