#include "FileSaving.h"

#include "Error.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace toolkit {
namespace {

[[noreturn]] void failToCreate(const QString& path, int errorCode) { toolkit::failToCreate(path, systemErrorText(errorCode)); }

// Writes bytes at an offset of an open file, over as many writes as it
// takes; 0 when all were written, else the system's error code.
int writeAt(int descriptor, const QByteArray& bytes, off_t offset)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t step = ::pwrite(descriptor, bytes.constData() + written, bytes.size() - written,
                                      offset + static_cast<off_t>(written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return step < 0 ? errno : EIO;
        written += step;
    }
    return 0;
}

// Why no file can be made in the folder, in the system's reason (Qt words
// it in the C library's language): found by making one there, as the save
// tried to, and removing it; Qt's reason where that works.
QString whyNoFileIsMadeIn(const QString& folder, const QString& qtReason)
{
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.image-workbench-XXXXXX"));
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return systemErrorText(errno);
    ::close(descriptor);
    ::unlink(name.constData());
    return qtReason;
}

// Whether a save into this folder is refused for want of permission, the
// one case where a file of it is written in place.
bool folderTakesNoNewFiles(const QString& folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// An existing file written over in place. The file is kept open for reading
// too: the bytes the new content covers are read first, so that a write
// that fails halfway can put them back.
class InPlaceWrite {
public:
    // The file at target, named in errors as the student named it.
    InPlaceWrite(const QString& target, QString name) : path_(std::move(name))
    {
        // Non-blocking, so that no pipe of that name waits for a reader.
        descriptor_ = ::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (descriptor_ < 0)
            failToCreate(path_, errno);
    }
    ~InPlaceWrite()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    InPlaceWrite(const InPlaceWrite&) = delete;
    InPlaceWrite& operator=(const InPlaceWrite&) = delete;

    void write(const QByteArray& content)
    {
        keepOldBytes(content.size());
        reserve(content.size());
        if (const int failed = writeAt(descriptor_, content, 0))
            putBackAndFail(failed);
        if (::ftruncate(descriptor_, static_cast<off_t>(content.size())) != 0 || ::fsync(descriptor_) != 0)
            putBackAndFail(errno);
        const int descriptor = std::exchange(descriptor_, -1);
        if (::close(descriptor) != 0)
            failToCreate(path_, errno);
    }

private:
    void keepOldBytes(qsizetype newSize)
    {
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0)
            failToCreate(path_, errno);
        oldSize_ = status.st_size;
        oldBytes_.resize(static_cast<qsizetype>(std::min<off_t>(oldSize_, newSize)));
        for (qsizetype read = 0; read < oldBytes_.size();) {
            const ssize_t step = ::pread(descriptor_, oldBytes_.data() + read, oldBytes_.size() - read, read);
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                failToCreate(path_, step < 0 ? errno : EIO);
            read += step;
        }
    }

    // Takes the disk space of the new content before anything is written,
    // without changing the file's size, so a full disk refuses the save
    // here. A file system that cannot reserve space is written without.
    void reserve(qsizetype newSize)
    {
        while (::fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0) {
            if (errno == EOPNOTSUPP || errno == ENOSYS)
                return;
            if (errno != EINTR)
                failToCreate(path_, errno);
        }
    }

    // The old bytes lie in space the file had, so putting them back needs
    // none; the save fails with the reason of the write that failed.
    [[noreturn]] void putBackAndFail(int errorCode)
    {
        writeAt(descriptor_, oldBytes_, 0);
        ::ftruncate(descriptor_, oldSize_);
        ::fsync(descriptor_);
        failToCreate(path_, errorCode);
    }

    QString path_;
    int descriptor_ = -1;
    off_t oldSize_ = 0;
    QByteArray oldBytes_;
};

}  // namespace

void failToCreate(const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("Не удаётся создать файл \"%1\". %2").arg(path, reason));
}

void saveFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // A folder the student may not add files to has no room for the
        // file beside; a file there that they may write is written in place.
        const QFileInfo target(QFileInfo(path).canonicalFilePath());
        if (!target.isFile() || !folderTakesNoNewFiles(target.path())) {
            const QString folder = target.isFile() ? target.path() : QFileInfo(path).absolutePath();
            failToCreate(path, whyNoFileIsMadeIn(folder, file.errorString()));
        }
        InPlaceWrite(target.filePath(), path).write(content);
        return;
    }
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

}  // namespace toolkit
