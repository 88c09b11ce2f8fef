#pragma once

#include "toolkit/Bitmap.h"

#include <QByteArray>

namespace toolkit::metafile {

// Plays an enhanced metafile (EMF) or a Windows metafile (WMF) into a bitmap of
// the picture's size (its frame or bounds at 96 dpi). Throws toolkit::Error
// when the bytes are not a metafile that can be played.
Bitmap renderEnhancedMetafile(const QByteArray& bytes);
Bitmap renderWindowsMetafile(const QByteArray& bytes);

}  // namespace toolkit::metafile
