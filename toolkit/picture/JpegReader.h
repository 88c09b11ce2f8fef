#pragma once

#include "toolkit/Bitmap.h"

#include <QByteArray>

namespace toolkit::picture {

// Decodes a JPEG picture with libjpeg: baseline or progressive, colour,
// greyscale or CMYK. Throws toolkit::Error "JPEG error #<code>" with libjpeg's
// message code when libjpeg fails, and for data that ends before the picture;
// "JPEG image has more than 100 scans" for a progressive picture of more scans.
Bitmap readJpeg(const QByteArray& bytes);

}  // namespace toolkit::picture
