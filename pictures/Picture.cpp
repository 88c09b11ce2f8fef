#include "Picture.h"

#include "BitmapFile.h"
#include "IconReader.h"
#include "JpegReader.h"
#include "PictureFile.h"
#include "PngReader.h"
#include "PngWriter.h"
#include "pictures/metafile/Metafile.h"
#include "toolkit/input/PictureLimits.h"

#include "toolkit/Error.h"
#include "toolkit/FileSaving.h"

#include <QFileInfo>

namespace pictures {
namespace {

struct PictureFormat {
    QLatin1StringView extension;
    const char* name;  // UTF-8
    toolkit::Bitmap (*read)(const QByteArray& bytes);
    // Refuses from the head of a file what read would refuse of its header.
    void (*checkHeader)(const QByteArray& head);
    // Reads an open file part by part, for a format that needs not all of it
    // in memory at once; null for the others, which read the whole.
    toolkit::Bitmap (*readFile)(PictureFile& file) = nullptr;
    // Writes a bitmap as a file of the format; null for those not written.
    QByteArray (*write)(const toolkit::Bitmap& bitmap) = nullptr;
};

// The formats in the order the dialogs list them.
const PictureFormat kFormats[] = {
    {QLatin1StringView("jpg"), "Файл изображения JPEG", readJpeg, checkJpegHeader},
    {QLatin1StringView("jpeg"), "Файл изображения JPEG", readJpeg, checkJpegHeader},
    {QLatin1StringView("bmp"), "Точечные рисунки", readWindowsBitmap, checkWindowsBitmapHeader, readWindowsBitmapFile,
     encodeWindowsBitmap},
    {QLatin1StringView("ico"), "Значки", readIcon, checkIconHeader},
    {QLatin1StringView("emf"), "Расширенные метафайлы", metafile::renderEnhancedMetafile,
     metafile::checkEnhancedMetafileHeader},
    {QLatin1StringView("wmf"), "Метафайлы", metafile::renderWindowsMetafile, metafile::checkWindowsMetafileHeader},
    {QLatin1StringView("png"), "Изображения PNG", readPng, checkPngHeader, readPngFile, encodePng},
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
    throw toolkit::Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

// The format of a file's content: a Windows bitmap by its content whatever
// the name, so that every picture saved opens again; any other by the
// extension of its name.
const PictureFormat& formatOf(const QByteArray& head, const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    const PictureFormat* format =
        isWindowsBitmap(head) ? formatByExtension(QStringLiteral("bmp")) : formatByExtension(extension);
    if (!format)
        failForExtension(extension);
    return *format;
}

// Whether the file can be read and starts like a Windows bitmap.
bool holdsWindowsBitmap(const QString& path)
{
    try {
        return isWindowsBitmap(PictureFile(path).head());
    } catch (const toolkit::Error&) {
        return false;
    }
}

QString patternOf(const PictureFormat& format) { return QStringLiteral("*.") + format.extension; }

QString filterOf(const PictureFormat& format)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(format.name), patternOf(format));
}

// The format a picture is saved in: the one its name's extension names,
// where that one is written, else a Windows bitmap.
const PictureFormat& savedFormatOf(const QString& path)
{
    const PictureFormat* format = formatByExtension(QFileInfo(path).suffix());
    return format && format->write ? *format : *formatByExtension(QStringLiteral("bmp"));
}

}  // namespace

toolkit::Bitmap loadPicture(const QString& path)
{
    // The extension is decided first. A file of no known one is looked into
    // only for a bitmap, so one that is missing or cannot be read is simply of
    // an unknown kind.
    const QString extension = QFileInfo(path).suffix();
    if (!formatByExtension(extension) && !holdsWindowsBitmap(path))
        failForExtension(extension);
    PictureFile file(path);
    const PictureFormat& format = formatOf(file.head(), path);
    // A header the reader refuses costs no more than the head of the file.
    if (!file.isWhole())
        format.checkHeader(file.head());
    return format.readFile ? format.readFile(file) : format.read(file.readWhole());
}

bool isPictureFileName(const QString& path) { return formatByExtension(QFileInfo(path).suffix()) != nullptr; }

toolkit::Bitmap decodePicture(const QByteArray& bytes, const QString& fileName)
{
    return formatOf(bytes, fileName).read(bytes);
}

void savePicture(const toolkit::Bitmap& bitmap, const QString& path)
{
    if (bitmap.isEmpty())
        toolkit::failToCreate(path, QStringLiteral("Изображение пусто"));
    // What is saved must open again.
    toolkit::input::ensurePictureFits(bitmap.width(), bitmap.height());
    toolkit::saveFile(path, savedFormatOf(path).write(bitmap));
}

QStringList pictureFileFilters()
{
    QStringList patterns;
    for (const PictureFormat& format : kFormats)
        patterns << patternOf(format);
    QStringList filters{QStringLiteral("Все (%1)").arg(patterns.join(QLatin1Char(' ')))};
    for (const PictureFormat& format : kFormats)
        filters << filterOf(format);
    return filters;
}

QStringList pictureSaveFilters()
{
    QStringList filters;
    for (const PictureFormat& format : kFormats)
        if (format.write)
            filters << filterOf(format);
    return filters;
}

QImage loadPicturePreview(const QString& path) { return loadPicture(path).image().copy(); }

}  // namespace pictures
