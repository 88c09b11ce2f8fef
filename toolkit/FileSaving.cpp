#include "FileSaving.h"

#include "Error.h"
#include "SystemErrorText.h"
#include "toolkit/input/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace toolkit {
namespace {

using input::FileDescriptor;

[[noreturn]] void failToCreate(const QString& path, int errorCode) { toolkit::failToCreate(path, systemErrorText(errorCode)); }

// Only a regular file is saved over: a pipe or a device of that name is left
// as it is, as opening a picture leaves it.
void ensureRegular(const QString& path, mode_t mode)
{
    if (!S_ISREG(mode))
        toolkit::failToCreate(path, QStringLiteral("Это %1, а не обычный файл").arg(input::kindOfFile(mode)));
}

struct Written {
    qsizetype bytes = 0;
    int error = 0;  // the system's error code of the write that failed; 0 when all were written
};

// Writes bytes at an offset of an open file, over as many writes as it takes.
Written writeAt(int descriptor, const char* bytes, qsizetype count, off_t offset)
{
    Written written;
    while (written.bytes < count) {
        const ssize_t step = ::pwrite(descriptor, bytes + written.bytes, static_cast<size_t>(count - written.bytes),
                                      offset + static_cast<off_t>(written.bytes));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            written.error = step < 0 ? errno : EIO;
            break;
        }
        written.bytes += step;
    }
    return written;
}

// The file a save goes to: the name given, or the file its symbolic links
// lead to, so that a link stays a link to the saved file.
QByteArray targetOf(const QString& path)
{
    constexpr int kMostLinks = 40;  // as the system follows them
    QFileInfo file(path);
    for (int links = 0; file.isSymLink() && links < kMostLinks; ++links)
        file.setFile(file.symLinkTarget());
    return QFile::encodeName(file.absoluteFilePath());
}

// The file at the target before the save, or none. A name that holds
// anything but a regular file, or that the system cannot look at, is
// refused before anything is written.
std::optional<struct stat> fileThere(const QString& path, const QByteArray& target)
{
    struct stat status {};
    if (::stat(target.constData(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        failToCreate(path, errno);
    }
    ensureRegular(path, status.st_mode);
    return status;
}

// Makes the rename that put a file in place lasting too; the save has
// succeeded whatever this says.
void syncFolder(const QByteArray& folder)
{
    const FileDescriptor descriptor(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.isOpen())
        ::fsync(descriptor.get());
}

// A new file beside the target, written whole and on disk before it takes
// the target's place; removed unless it does.
class FileBeside {
public:
    // Named in errors as the student named the target. Whether the folder
    // took the file is isOpen(), and creationError() says why not.
    FileBeside(const QByteArray& folder, QString name) : name_(std::move(name)), folder_(folder)
    {
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts && !descriptor_.isOpen(); ++attempt) {
            path_ = folder + "/.image-workbench-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            descriptor_ = FileDescriptor(::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            creationError_ = descriptor_.isOpen() ? 0 : errno;
            if (creationError_ != EEXIST)
                return;
        }
    }
    ~FileBeside()
    {
        if (descriptor_.isOpen() && !placed_)
            ::unlink(path_.constData());
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    bool isOpen() const { return descriptor_.isOpen(); }
    int creationError() const { return creationError_; }

    // Writes the content with the permissions of the file it replaces.
    void write(const QByteArray& content, const std::optional<struct stat>& replaced)
    {
        if (replaced && ::fchmod(descriptor_.get(), replaced->st_mode & 07777) != 0)
            failToCreate(name_, errno);
        if (const Written written = writeAt(descriptor_.get(), content.constData(), content.size(), 0); written.error)
            failToCreate(name_, written.error);
        if (::fsync(descriptor_.get()) != 0)
            failToCreate(name_, errno);
    }

    void replace(const QByteArray& target)
    {
        // Looked at once more just before: a pipe or a device put at the
        // name meanwhile is not replaced.
        struct stat status {};
        if (::stat(target.constData(), &status) == 0)
            ensureRegular(name_, status.st_mode);
        if (::rename(path_.constData(), target.constData()) != 0)
            failToCreate(name_, errno);
        placed_ = true;
        syncFolder(folder_);
    }

private:
    QString name_;
    QByteArray folder_;
    QByteArray path_;
    FileDescriptor descriptor_{-1};
    int creationError_ = 0;
    bool placed_ = false;
};

// An existing file written over in place. All of its old content is read
// first, so that a save that fails at any step can put back every byte it
// wrote over or cut.
class InPlaceWrite {
public:
    InPlaceWrite(const QByteArray& target, QString name) : name_(std::move(name))
    {
        // Non-blocking, so that no pipe put at the name waits for a reader.
        descriptor_ = FileDescriptor(::open(target.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!descriptor_.isOpen())
            failToCreate(name_, errno);
        struct stat status {};
        if (::fstat(descriptor_.get(), &status) != 0)
            failToCreate(name_, errno);
        // Looked at again on the open file: what was put at the name since
        // the first look is written to only if it is a regular file too.
        ensureRegular(name_, status.st_mode);
        readOldContent(status.st_size);
    }

    void write(const QByteArray& content)
    {
        reserve(content.size());
        const Written written = writeAt(descriptor_.get(), content.constData(), content.size(), 0);
        writtenEnd_ = written.bytes;
        if (written.error)
            putBackAndFail(written.error);
        if (::fsync(descriptor_.get()) != 0)
            putBackAndFail(errno);
        // A longer old file is cut only once the new content is on disk.
        if (content.size() < old_.size()) {
            cut_ = true;
            if (::ftruncate(descriptor_.get(), static_cast<off_t>(content.size())) != 0 || ::fsync(descriptor_.get()) != 0)
                putBackAndFail(errno);
        }
    }

private:
    void readOldContent(off_t size)
    {
        old_.resize(static_cast<qsizetype>(size));
        for (qsizetype read = 0; read < old_.size();) {
            const ssize_t step =
                ::pread(descriptor_.get(), old_.data() + read, static_cast<size_t>(old_.size() - read), read);
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                failToCreate(name_, step < 0 ? errno : EIO);
            read += step;
        }
    }

    // Takes the disk space of the new content before anything is written,
    // without changing the file's size, so a full disk refuses the save
    // here. A file system that cannot reserve space is written without.
    void reserve(qsizetype newSize)
    {
        while (::fallocate(descriptor_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0) {
            if (errno == EOPNOTSUPP || errno == ENOSYS)
                return;
            if (errno != EINTR)
                failToCreate(name_, errno);
        }
    }

    // The old bytes lie in space the file had, so putting them back needs
    // none; the save fails with the reason of the step that failed.
    [[noreturn]] void putBackAndFail(int errorCode)
    {
        ::ftruncate(descriptor_.get(), static_cast<off_t>(old_.size()));
        const qsizetype changedEnd = cut_ ? old_.size() : std::min(writtenEnd_, old_.size());
        writeAt(descriptor_.get(), old_.constData(), changedEnd, 0);
        ::fsync(descriptor_.get());
        failToCreate(name_, errorCode);
    }

    QString name_;
    FileDescriptor descriptor_{-1};
    QByteArray old_;
    qsizetype writtenEnd_ = 0;
    bool cut_ = false;
};

}  // namespace

void failToCreate(const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("Не удаётся создать файл \"%1\". %2").arg(path, reason));
}

void saveFile(const QString& path, const QByteArray& content)
{
    const QByteArray target = targetOf(path);
    const std::optional<struct stat> replaced = fileThere(path, target);
    const QByteArray folder = target.left(std::max<qsizetype>(target.lastIndexOf('/'), 1));
    FileBeside beside(folder, path);
    if (!beside.isOpen()) {
        // A folder the student may not add files to has no room for the
        // file beside; a file there that they may write is written in place.
        if (beside.creationError() != EACCES || !replaced)
            failToCreate(path, beside.creationError());
        InPlaceWrite(target, path).write(content);
        return;
    }
    beside.write(content, replaced);
    beside.replace(target);
}

}  // namespace toolkit
