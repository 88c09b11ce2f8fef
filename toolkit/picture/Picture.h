#pragma once

#include "toolkit/Bitmap.h"

#include <QString>

namespace toolkit {

// Loads a picture file into bitmap form. The reader is chosen by the file
// name's extension, without regard to case (bmp, jpg, jpeg, ico, emf, wmf); a
// file that holds a Windows bitmap opens whatever its name. Throws
// toolkit::Error with the reader's text when the file cannot be loaded.
Bitmap loadPicture(const QString& path);

// Writes a bitmap as a 24-bit Windows bitmap file under exactly the given name.
// The file is written beside its final place and renamed over it only when
// complete, so a failed save leaves any file of that name intact. Throws
// toolkit::Error when it cannot.
void savePicture(const Bitmap& bitmap, const QString& path);

}  // namespace toolkit
