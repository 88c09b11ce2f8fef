#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QString>
#include <QStringList>

namespace toolkit {

// The pictures compiled into the program, in bitmap form. The largest take
// tens of milliseconds to decode: decoding them ahead, on threads of their
// own, while the windows before the ones that show them are made, keeps that
// time out of the program's start.
void decodeResourcePicturesAhead(const QStringList& resources);

// The resource picture as a bitmap: the one decoded ahead where its decoding
// was started (waited for, and taken once), else decoded now. Empty where the
// resource holds no picture.
Bitmap resourcePicture(const QString& resource);

}  // namespace toolkit
