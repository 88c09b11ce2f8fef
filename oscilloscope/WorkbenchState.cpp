/*
 * Describes a bitmap's pixels as a non-owning view whose stride counts four-byte words, not bytes.
 */
#include "WorkbenchState.h"

namespace oscilloscope {

PixelView pixelsOf(const toolkit::Bitmap& picture)
{
    if (picture.isEmpty())
        return {nullptr, 0, 0, 0};
    return {picture.scanLine(0), picture.width(), picture.height(), picture.image().bytesPerLine() / 4};
}

}  // namespace oscilloscope
