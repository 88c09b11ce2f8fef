#pragma once

#include "RecordBytes.h"
#include "toolkit/bitmap/Bitmap.h"

namespace pictures::metafile {

// A device-independent bitmap as metafile records carry it, decoded by the
// picture framework's DIB reader: its BITMAPINFO (header and colour table)
// and its pixel bits. A malformed bitmap, or one beyond the picture limits,
// yields an empty bitmap and its record draws nothing.
toolkit::Bitmap decodeDib(const RecordBytes& info, const RecordBytes& bits);

// True when the bitmap's rows are stored from the bottom up, as most are.
bool dibRowsRunBottomUp(const RecordBytes& info);

// A packed DIB, whose bits follow its BITMAPINFO directly (WMF records).
toolkit::Bitmap decodePackedDib(const RecordBytes& packed);

}  // namespace pictures::metafile
