#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as the system has them: bytes, most often UTF-8, but from an old
// archive or another system in any encoding (CP1251, KOI8-R, Latin-1).
//
// Qt takes every name as UTF-8 and puts U+FFFD in place of each byte that is
// not (QFile::decodeName), whatever the locale, with LANG unset too; back
// through QFile::encodeName that gives the bytes of U+FFFD, another name, so
// such a file could not be opened by the name Qt made of it. Here each such
// byte is kept in the name as a lone surrogate U+DC80..U+DCFF (0x80..0xFF),
// which no decoded text ever holds, and given back as that byte.
namespace toolkit::input {

// The name for the bytes: valid UTF-8 decoded, every other byte kept.
QString fileNameFromBytes(QByteArrayView bytes);
// The bytes of a name made by fileNameFromBytes(), or of any text, as UTF-8.
QByteArray bytesOfFileName(const QString& name);
// A text naming files as a file manager shows such names (as GLib's
// g_filename_display_name does): each byte kept apart shown as U+FFFD.
QString displayedText(const QString& text);

}  // namespace toolkit::input
