#pragma once

#include <QByteArray>
#include <QString>

namespace toolkit {

// Writes a file the student saves, whole or not at all: a failed save leaves
// a file that was there byte for byte as it was, and nothing beside it.
//
// The content is written through the program's own descriptor into a new
// file beside its final place, every write checked, and is on disk (fsync)
// before that file is renamed over the old one; the new file is removed on
// any failure. A symbolic link is followed to the file it names. Only a
// regular file is saved over: a folder, a pipe or a device of that name is
// refused and left as it is. Where the folder may not take new files but the
// file there may be written, it is written in place instead, as any editor
// does: its new size is reserved on the disk before a byte of it changes, a
// file longer than the new content is cut short only once all of it is on
// disk, and a step that still fails puts every old byte back. Throws
// toolkit::Error `Не удаётся создать файл "<name>". <the system's reason>`.
void saveFile(const QString& path, const QByteArray& content);

// Throws toolkit::Error `Не удаётся создать файл "<name>". <reason>`, the
// error of every save that cannot be made.
[[noreturn]] void failToCreate(const QString& path, const QString& reason);

}  // namespace toolkit
