#include "Picture.h"

#include "toolkit/Error.h"

#include <QImage>

namespace toolkit {

Bitmap loadPicture(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        throw Error(QStringLiteral("Bitmap image is not valid"));
    return Bitmap::fromImage(image);
}

void savePicture(const Bitmap& bitmap, const QString& path)
{
    if (!bitmap.image().save(path, "BMP"))
        throw Error(QStringLiteral("Cannot create file \"%1\"").arg(path));
}

}  // namespace toolkit
