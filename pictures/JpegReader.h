#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>

namespace pictures {

// Decodes a JPEG picture with libjpeg: baseline or progressive, colour,
// greyscale or CMYK. Throws toolkit::Error "JPEG error #<code>" with libjpeg's
// message code when libjpeg fails, and for data that ends before the picture;
// "JPEG image has more than 100 scans" for a progressive picture of more scans.
toolkit::Bitmap readJpeg(const QByteArray& bytes);

// Refuses, from the first bytes of a JPEG file, a picture beyond the size
// limits, before the rest is read. Says nothing when the frame header is not
// among those bytes or cannot be read: reading the whole file tells.
void checkJpegHeader(const QByteArray& head);

}  // namespace pictures
