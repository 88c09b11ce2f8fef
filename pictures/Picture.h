#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace pictures {

// Loads a picture file into bitmap form. A file that holds a Windows bitmap
// opens whatever its name; any other file is read by the reader its name's
// extension chooses, without regard to case: bmp, jpg and jpeg, ico, emf, wmf,
// png.
// The extension is decided first, so a file of no known extension that is
// missing or cannot be read fails as of an unknown kind. The header is
// checked before the rest of the file is read. Transparent parts of a picture
// become white. Throws toolkit::Error with the reader's text when the file
// cannot be loaded:
//   Не удаётся открыть файл "<name>". <the system's reason>
//   Unknown picture file extension (.<extension>)
//   Bitmap image is not valid / JPEG error #<libjpeg's code> / Изображение значка недопустимо
//   Изображение PNG повреждено
//   Не удаётся открыть "<name>": это <kind>, а не обычный файл (a folder, a pipe, a device)
//   В изображении JPEG более 100 проходов
//   Изображение слишком велико: ... (over 16384 pixels a side or 256 MB decoded)
//   Расширенный метафайл обрезан / содержит более 1000000 записей / ...
toolkit::Bitmap loadPicture(const QString& path);

// Whether the name's extension is one a picture reader is chosen by.
bool isPictureFileName(const QString& path);

// Decodes the content of a picture file as loadPicture does; the name chooses
// the reader as there.
toolkit::Bitmap decodePicture(const QByteArray& bytes, const QString& fileName);

// Writes a bitmap under exactly the given name, whole or not at all
// (toolkit::saveFile): as a PNG file of 8-bit colours when the name ends in
// .png (in any case), else as a 24-bit Windows bitmap file, which opens again
// whatever its name. Throws toolkit::Error `Не удаётся создать файл "<name>".
// <reason>` when it cannot, and for an empty bitmap, which has nothing to write.
void savePicture(const toolkit::Bitmap& bitmap, const QString& path);

// The filter list of the picture open dialog: all picture files
// first, then one entry per extension in the order jpg, jpeg, bmp, ico, emf,
// wmf, png, each labelled with its format's name.
QStringList pictureFileFilters();

// The filter list of the picture save dialog: the formats a picture is
// written in, bmp first, then png.
QStringList pictureSaveFilters();

// The preview loader of those dialogs (TFileDialog::setPreview): the picture
// as loadPicture reads it. Throws as loadPicture does.
QImage loadPicturePreview(const QString& path);

}  // namespace pictures
