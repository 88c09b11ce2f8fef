#include "PngWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <new>

namespace pictures {

QByteArray encodePng(const toolkit::Bitmap& bitmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Memory is all that writing into it can run out of.
    if (!writer.write(bitmap.image().convertToFormat(QImage::Format_RGB888)))
        throw std::bad_alloc();
    return bytes;
}

}  // namespace pictures
