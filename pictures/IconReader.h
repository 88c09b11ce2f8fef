#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>

namespace pictures {

// Decodes the largest image of an icon file, a bitmap with its mask or a PNG,
// composed over white: transparent pixels become white. Throws toolkit::Error
// "Icon image is not valid" when the bytes are not such an icon.
toolkit::Bitmap readIcon(const QByteArray& bytes);

// Refuses, from the first bytes of an icon file, an image beyond the size
// limits, before the rest is read. Says nothing when the image's header is
// not among those bytes or the directory is damaged: reading the whole file tells.
void checkIconHeader(const QByteArray& head);

}  // namespace pictures
