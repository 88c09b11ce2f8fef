#pragma once

#include "ByteSource.h"

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>

namespace pictures {

// True when the bytes start like a Windows bitmap file: the "BM" signature
// followed by an info header of a known size.
bool isWindowsBitmap(const QByteArray& bytes);

// Decodes a Windows bitmap file: 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed, run-length encoded or in bit fields, rows bottom-up or
// top-down, under any of the info headers. Throws toolkit::Error
// "Bitmap image is not valid" for anything else or anything short.
toolkit::Bitmap readWindowsBitmap(const QByteArray& bytes);

// The same for a bitmap file whose first bytes (at least its headers and colour
// table, or all of a short file) are in head: its pixels are read from the
// file a band of rows at a time, straight into the bitmap, so that no more
// than a band of the file is held beside the picture.
toolkit::Bitmap readWindowsBitmap(const QByteArray& head, ByteSource& file);

class PictureFile;
// A picture file read so: its head, then its pixels.
toolkit::Bitmap readWindowsBitmapFile(PictureFile& file);

// Refuses, from the first bytes of a bitmap file (at least its headers), the
// headers readWindowsBitmap refuses, with its error, before the pixels are read.
void checkWindowsBitmapHeader(const QByteArray& head);

// The bitmap as a standard 24-bit Windows bitmap file: info header, rows
// bottom-up and padded to 4 bytes, 96 dpi.
QByteArray encodeWindowsBitmap(const toolkit::Bitmap& bitmap);

}  // namespace pictures
