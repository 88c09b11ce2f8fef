#include "Picture.h"

#include "BitmapFile.h"
#include "IconReader.h"
#include "JpegReader.h"
#include "PictureFile.h"
#include "PictureLimits.h"
#include "PngReader.h"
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
    // Refuses from the head of a file what read would refuse of its header.
    void (*checkHeader)(const QByteArray& head);
    // Reads an open file part by part, for a format that needs not all of it
    // in memory at once; null for the others, which read the whole.
    Bitmap (*readFile)(picture::PictureFile& file) = nullptr;
};

// The formats in the order the dialogs list them.
const PictureFormat kFormats[] = {
    {QLatin1StringView("jpg"), QLatin1StringView("JPEG Image File"), picture::readJpeg, picture::checkJpegHeader},
    {QLatin1StringView("jpeg"), QLatin1StringView("JPEG Image File"), picture::readJpeg, picture::checkJpegHeader},
    {QLatin1StringView("bmp"), QLatin1StringView("Bitmaps"), picture::readWindowsBitmap,
     picture::checkWindowsBitmapHeader, picture::readWindowsBitmapFile},
    {QLatin1StringView("ico"), QLatin1StringView("Icons"), picture::readIcon, picture::checkIconHeader},
    {QLatin1StringView("emf"), QLatin1StringView("Enhanced Metafiles"), metafile::renderEnhancedMetafile,
     metafile::checkEnhancedMetafileHeader},
    {QLatin1StringView("wmf"), QLatin1StringView("Metafiles"), metafile::renderWindowsMetafile,
     metafile::checkWindowsMetafileHeader},
    {QLatin1StringView("png"), QLatin1StringView("Portable Network Graphics"), picture::readPng,
     picture::checkPngHeader},
};

const PictureFormat* formatByExtension(const QString& extension)
{
    for (const PictureFormat& format : kFormats)
        if (extension.compare(format.extension, Qt::CaseInsensitive) == 0)
            return &format;
    return nullptr;
}

[[noreturn]] void failForExtension(const QString& extension)
{
    throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

// The format of a file's content: a Windows bitmap by its content whatever
// the name, so that every picture saved opens again; any other by the
// extension of its name.
const PictureFormat& formatOf(const QByteArray& head, const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    const PictureFormat* format =
        picture::isWindowsBitmap(head) ? formatByExtension(QStringLiteral("bmp")) : formatByExtension(extension);
    if (!format)
        failForExtension(extension);
    return *format;
}

// Whether the file can be read and starts like a Windows bitmap.
bool holdsWindowsBitmap(const QString& path)
{
    try {
        return picture::isWindowsBitmap(picture::PictureFile(path).head());
    } catch (const Error&) {
        return false;
    }
}

QString patternOf(const PictureFormat& format) { return QStringLiteral("*.") + format.extension; }

[[noreturn]] void failToCreate(const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

}  // namespace

Bitmap loadPicture(const QString& path)
{
    // The extension is decided first. A file of no known one is looked into
    // only for a bitmap, so one that is missing or cannot be read is simply of
    // an unknown kind.
    const QString extension = QFileInfo(path).suffix();
    if (!formatByExtension(extension) && !holdsWindowsBitmap(path))
        failForExtension(extension);
    picture::PictureFile file(path);
    const PictureFormat& format = formatOf(file.head(), path);
    // A header the reader refuses costs no more than the head of the file.
    if (!file.isWhole())
        format.checkHeader(file.head());
    return format.readFile ? format.readFile(file) : format.read(file.readWhole());
}

bool isPictureFileName(const QString& path) { return formatByExtension(QFileInfo(path).suffix()) != nullptr; }

Bitmap decodePicture(const QByteArray& bytes, const QString& fileName) { return formatOf(bytes, fileName).read(bytes); }

void savePicture(const Bitmap& bitmap, const QString& path)
{
    if (bitmap.isEmpty())
        failToCreate(path, QStringLiteral("The picture is empty"));
    // What is saved must open again.
    picture::ensurePictureFits(bitmap.width(), bitmap.height());
    const QByteArray content = picture::encodeWindowsBitmap(bitmap);
    QSaveFile file(path);
    // A folder the student may not add files to has no room for the
    // temporary file beside a file there that they may write; that file is
    // then written in place, as any editor does, at the mercy of the write.
    // Qt falls back so only when the folder refuses for want of permission.
    file.setDirectWriteFallback(true);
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

QImage loadPicturePreview(const QString& path) { return loadPicture(path).image().copy(); }

}  // namespace toolkit
