#include "RegularFile.h"

#include "FileName.h"
#include "toolkit/Error.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit::input {
namespace {

void ensureRegular(const QString& path, mode_t mode)
{
    if (!S_ISREG(mode))
        throw Error(QStringLiteral("Не удаётся открыть \"%1\": это %2, а не обычный файл").arg(path, kindOfFile(mode)));
}

}  // namespace

QString kindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("папка");
    if (S_ISFIFO(mode))
        return QStringLiteral("именованный канал");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("устройство");
    if (S_ISSOCK(mode))
        return QStringLiteral("сокет");
    return QStringLiteral("особый файл");
}

FileDescriptor::~FileDescriptor()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileDescriptor openRegularFile(const QString& path)
{
    const QByteArray name = bytesOfFileName(path);
    struct stat status {};
    // A path the system cannot look at is left to the opening to report.
    if (::stat(name.constData(), &status) == 0)
        ensureRegular(path, status.st_mode);
    // Non-blocking, so that a pipe swapped in since the look cannot hang the
    // opening; on a regular file the flag changes nothing.
    FileDescriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.isOpen())
        return file;
    if (::fstat(file.get(), &status) != 0)
        return FileDescriptor(-1);
    ensureRegular(path, status.st_mode);
    return file;
}

}  // namespace toolkit::input
