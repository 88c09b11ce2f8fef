#pragma once

#include <QByteArray>
#include <QString>

namespace toolkit {

// Writes a file the student saves, whole or not at all: a failed save leaves
// a file that was there byte for byte as it was, and nothing beside it.
//
// The content is written beside its final place and renamed over it only
// when complete. Where the folder may not take new files but the file there
// may be written, it is written in place instead, as any editor does: its
// new size is reserved on the disk before a byte of it changes, a file
// longer than the new content is cut short only once all of it is written,
// and a write that still fails halfway puts the old bytes back. Throws
// toolkit::Error `Не удаётся создать файл "<name>". <the system's reason>`.
void saveFile(const QString& path, const QByteArray& content);

// Throws toolkit::Error `Не удаётся создать файл "<name>". <reason>`, the
// error of every save that cannot be made.
[[noreturn]] void failToCreate(const QString& path, const QString& reason);

}  // namespace toolkit
