#pragma once

#include "ByteView.h"
#include "PictureFile.h"

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>

namespace pictures {

// Decodes a PNG picture with Qt's reader: colour or grey, with a palette or
// not, 8 or 16 bits a channel; transparency is composed over white. Throws
// toolkit::Error "Изображение PNG повреждено" when the bytes are no such
// picture or end before it does.
toolkit::Bitmap readPng(const QByteArray& bytes);
// The same for an open file, read a part at a time, so that the file is
// never held whole; it also throws PictureFile's error where reading fails.
toolkit::Bitmap readPngFile(PictureFile& file);

// Refuses, from the first bytes of a PNG file, a picture beyond the size
// limits, before the rest is read. Says nothing when its header is not among
// those bytes: reading the whole file tells.
void checkPngHeader(const QByteArray& head);

// The same for the PNG images inside icon files, which are told by their
// signature and turn what they refuse into the icon's error.
bool isPng(ByteView image);
// Throws InvalidPicture where decoding fails, and the limits' toolkit::Error
// from the header, before anything of the declared size is allocated.
toolkit::Bitmap decodePng(ByteView image);
void ensurePngFits(ByteView image);

}  // namespace pictures
