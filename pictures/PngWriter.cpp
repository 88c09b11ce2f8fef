#include "PngWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <new>

namespace toolkit::picture {

QByteArray encodePng(const Bitmap& bitmap)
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

}  // namespace toolkit::picture
