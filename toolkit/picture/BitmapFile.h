#pragma once

#include "toolkit/Bitmap.h"

#include <QByteArray>

namespace toolkit::picture {

// True when the bytes start like a Windows bitmap file: the "BM" signature
// followed by an info header of a known size.
bool isWindowsBitmap(const QByteArray& bytes);

// Decodes a Windows bitmap file: 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed, run-length encoded or in bit fields, rows bottom-up or
// top-down, under any of the info headers. Throws toolkit::Error
// "Bitmap image is not valid" for anything else or anything short.
Bitmap readWindowsBitmap(const QByteArray& bytes);

// Refuses, from the first bytes of a bitmap file (at least its headers), the
// headers readWindowsBitmap refuses, with its error, before the pixels are read.
void checkWindowsBitmapHeader(const QByteArray& head);

// The bitmap as a standard 24-bit Windows bitmap file: info header, rows
// bottom-up and padded to 4 bytes, 96 dpi.
QByteArray encodeWindowsBitmap(const Bitmap& bitmap);

}  // namespace toolkit::picture
