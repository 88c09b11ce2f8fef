#pragma once

#include <QString>

#include <sys/types.h>

namespace toolkit::input {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

// What a file that is not a regular one is, in the words of the error box
// ("папка", "именованный канал", "устройство", "сокет").
QString kindOfFile(mode_t mode);

// Opens a file the student chose, a picture or a recording, for reading, but
// only a regular file: a named pipe would stop the program in the opening
// until something writes to it, and a device or a socket is no picture or
// recording either. The kind is looked at (through symbolic links) before
// anything opens the file, and again on the open file, so that a pipe put in
// its place in between cannot block the opening either.
//
// Throws toolkit::Error naming the kind when the path names anything other
// than a regular file. Where the system refuses to open the file (missing, no
// permission) the descriptor returned is not open, and errno tells why.
FileDescriptor openRegularFile(const QString& path);

}  // namespace toolkit::input
