#include "Picture.h"

#include "BitmapFile.h"
#include "IconReader.h"
#include "JpegReader.h"
#include "PictureFile.h"
#include "PictureLimits.h"
#include "metafile/Metafile.h"

#include "toolkit/Error.h"

#include <QFileInfo>
#include <QSaveFile>

namespace toolkit {
namespace {

struct PictureFormat {
    QLatin1StringView extension;
    QLatin1StringView name;
    Bitmap (*read)(const QByteArray& bytes);
};

// The formats in the order the dialogs list them.
const PictureFormat kFormats[] = {
    {QLatin1StringView("jpg"), QLatin1StringView("JPEG Image File"), picture::readJpeg},
    {QLatin1StringView("jpeg"), QLatin1StringView("JPEG Image File"), picture::readJpeg},
    {QLatin1StringView("bmp"), QLatin1StringView("Bitmaps"), picture::readWindowsBitmap},
    {QLatin1StringView("ico"), QLatin1StringView("Icons"), picture::readIcon},
    {QLatin1StringView("emf"), QLatin1StringView("Enhanced Metafiles"), metafile::renderEnhancedMetafile},
    {QLatin1StringView("wmf"), QLatin1StringView("Metafiles"), metafile::renderWindowsMetafile},
};

const PictureFormat* formatByExtension(const QString& extension)
{
    for (const PictureFormat& format : kFormats)
        if (extension.compare(format.extension, Qt::CaseInsensitive) == 0)
            return &format;
    return nullptr;
}

QString patternOf(const PictureFormat& format)
{
    return QStringLiteral("*.") + format.extension;
}

[[noreturn]] void failToCreate(const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

}  // namespace

Bitmap loadPicture(const QString& path)
{
    return decodePicture(picture::readPictureFile(path), path);
}

Bitmap decodePicture(const QByteArray& bytes, const QString& fileName)
{
    // Bitmaps open by their content, so a picture saved under any name opens again.
    if (picture::isWindowsBitmap(bytes))
        return picture::readWindowsBitmap(bytes);
    const QString extension = QFileInfo(fileName).suffix();
    const PictureFormat* format = formatByExtension(extension);
    if (!format)
        throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    return format->read(bytes);
}

void savePicture(const Bitmap& bitmap, const QString& path)
{
    if (bitmap.isEmpty())
        failToCreate(path, QStringLiteral("The picture is empty"));
    // What is saved must open again.
    picture::ensurePictureFits(bitmap.width(), bitmap.height());
    const QByteArray content = picture::encodeWindowsBitmap(bitmap);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failToCreate(path, file.errorString());
    // A write that stops short (a disk filling up) gives no reason; the next
    // one for the rest fails with it.
    for (qint64 written = 0; written < content.size();) {
        const qint64 step = file.write(content.constData() + written, content.size() - written);
        if (step <= 0)
            failToCreate(path, file.errorString());
        written += step;
    }
    if (!file.commit())
        failToCreate(path, file.errorString());
}

QStringList pictureFileFilters()
{
    QStringList patterns;
    for (const PictureFormat& format : kFormats)
        patterns << patternOf(format);
    QStringList filters{QStringLiteral("All (%1)").arg(patterns.join(QLatin1Char(' ')))};
    for (const PictureFormat& format : kFormats)
        filters << QStringLiteral("%1 (%2)").arg(format.name, patternOf(format));
    return filters;
}

QImage loadPicturePreview(const QString& path)
{
    return loadPicture(path).image().copy();
}

}  // namespace toolkit
