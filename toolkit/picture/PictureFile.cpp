#include "PictureFile.h"

#include "PictureLimits.h"

#include "toolkit/Error.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit::picture {
namespace {

[[noreturn]] void failToOpen(const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Owns a file descriptor for the length of one read.
class OpenFile {
public:
    explicit OpenFile(const QString& path)
        // Non-blocking, so that a named pipe chosen by mistake cannot hang the open.
        : descriptor_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
    }
    ~OpenFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

QByteArray readPictureFile(const QString& path)
{
    const OpenFile file(path);
    if (file.descriptor() < 0)
        failToOpen(path, systemReason(errno));
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0)
        failToOpen(path, systemReason(errno));
    if (S_ISDIR(status.st_mode))
        failToOpen(path, systemReason(EISDIR));
    if (!S_ISREG(status.st_mode))
        failToOpen(path, QStringLiteral("Not a regular file"));
    if (status.st_size > kLargestFileBytes)
        failToOpen(path, QStringLiteral("The file is larger than %1 MB").arg(kLargestFileBytes / (1024 * 1024)));

    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.descriptor(), bytes.data() + filled, static_cast<std::size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, systemReason(errno)));
        if (got == 0)
            break;  // the file became shorter while we read it
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}

}  // namespace toolkit::picture
