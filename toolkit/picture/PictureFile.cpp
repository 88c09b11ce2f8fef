#include "PictureFile.h"

#include "PictureLimits.h"

#include "toolkit/Error.h"

#include <QFile>

#include <algorithm>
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

}  // namespace

PictureFile::PictureFile(const QString& path)
    : path_(path),
      // Non-blocking, so that a named pipe chosen by mistake cannot hang the open.
      descriptor_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
{
    if (descriptor_.get() < 0)
        failToOpen(path, systemReason(errno));
    struct stat status {};
    if (::fstat(descriptor_.get(), &status) != 0)
        failToOpen(path, systemReason(errno));
    if (S_ISDIR(status.st_mode))
        failToOpen(path, systemReason(EISDIR));
    if (!S_ISREG(status.st_mode))
        failToOpen(path, QStringLiteral("Not a regular file"));
    if (status.st_size > kLargestFileBytes)
        failToOpen(path, QStringLiteral("The file is larger than %1 MB").arg(kLargestFileBytes / (1024 * 1024)));
    size_ = static_cast<qsizetype>(status.st_size);
    head_.resize(std::min(size_, kHeadBytes));
    head_.truncate(readInto(head_.data(), head_.size()));
    whole_ = head_.size() < kHeadBytes || head_.size() == size_;
}

PictureFile::Descriptor::~Descriptor()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

QByteArray PictureFile::readWhole()
{
    if (whole_)
        return head_;
    QByteArray bytes(size_, Qt::Uninitialized);
    std::memcpy(bytes.data(), head_.constData(), static_cast<std::size_t>(head_.size()));
    bytes.truncate(head_.size() + readInto(bytes.data() + head_.size(), size_ - head_.size()));
    return bytes;
}

qsizetype PictureFile::readInto(char* start, qsizetype count)
{
    qsizetype filled = 0;
    while (filled < count) {
        const ssize_t got = ::read(descriptor_.get(), start + filled, static_cast<std::size_t>(count - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path_, systemReason(errno)));
        if (got == 0)
            break;  // the file became shorter while we read it
        filled += got;
    }
    return filled;
}

}  // namespace toolkit::picture
