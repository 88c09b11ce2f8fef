#include "PictureFile.h"

#include "toolkit/input/PictureLimits.h"

#include "toolkit/Error.h"
#include "toolkit/SystemErrorText.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace pictures {
namespace {

[[noreturn]] void failToOpen(const QString& path, const QString& reason)
{
    throw toolkit::Error(QStringLiteral("Не удаётся открыть файл \"%1\". %2").arg(path, reason));
}

QString systemReason(int error) { return toolkit::systemErrorText(error); }

}  // namespace

PictureFile::PictureFile(const QString& path) : path_(path), descriptor_(toolkit::input::openRegularFile(path))
{
    if (!descriptor_.isOpen())
        failToOpen(path, systemReason(errno));
    struct stat status {};
    if (::fstat(descriptor_.get(), &status) != 0)
        failToOpen(path, systemReason(errno));
    if (status.st_size > toolkit::input::kLargestFileBytes)
        failToOpen(path, QStringLiteral("Файл больше %1 МБ").arg(toolkit::input::kLargestFileBytes / (1024 * 1024)));
    size_ = static_cast<qsizetype>(status.st_size);
    head_.resize(std::min(size_, kHeadBytes));
    head_.truncate(static_cast<qsizetype>(readAt(0, head_.data(), static_cast<std::size_t>(head_.size()))));
    whole_ = head_.size() < kHeadBytes || head_.size() == size_;
}

QByteArray PictureFile::readWhole()
{
    if (whole_)
        return head_;
    const auto headBytes = static_cast<std::size_t>(head_.size());
    QByteArray bytes(size_, Qt::Uninitialized);
    std::memcpy(bytes.data(), head_.constData(), headBytes);
    const std::size_t rest = readAt(headBytes, bytes.data() + headBytes, static_cast<std::size_t>(size_) - headBytes);
    bytes.truncate(static_cast<qsizetype>(headBytes + rest));
    return bytes;
}

std::size_t PictureFile::readAt(std::uint64_t offset, void* start, std::size_t count)
{
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::pread(descriptor_.get(), static_cast<char*>(start) + filled, count - filled,
                                    static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failToRead(errno);
        if (got == 0)
            break;  // the file became shorter since it was opened
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

ByteView PictureFile::bytesAt(std::uint64_t offset, std::size_t count)
{
    part_.resize(count);
    return ByteView(std::span<const std::uint8_t>(part_.data(), readAt(offset, part_.data(), count)));
}

void PictureFile::failToRead(int error) const
{
    throw toolkit::Error(QStringLiteral("Не удаётся прочитать файл \"%1\". %2").arg(path_, systemReason(error)));
}

}  // namespace pictures
