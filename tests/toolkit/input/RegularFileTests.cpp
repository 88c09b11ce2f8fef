// Only a regular file is opened for reading. Anything else is refused by its
// kind before the system is asked to open it: opening a pipe releases a
// writer waiting at its other end, and opening a device may act on it.

#include "toolkit/Error.h"
#include "toolkit/input/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the kernel reported an opening of the watched file.
bool sawAnOpening(const toolkit::input::FileDescriptor& watch)
{
    alignas(inotify_event) char events[4096];
    return ::read(watch.get(), events, sizeof events) > 0;
}

}  // namespace

TEST(RegularFile, APipeIsRefusedWithoutBeingOpened)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pipe.bmp"));
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    const toolkit::input::FileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch.isOpen());
    ASSERT_GE(::inotify_add_watch(watch.get(), name.constData(), IN_OPEN), 0);

    try {
        toolkit::input::openRegularFile(path);
        ADD_FAILURE() << "the pipe was taken for a regular file";
    } catch (const toolkit::Error& error) {
        EXPECT_EQ(error.text(),
                  QStringLiteral("Не удаётся открыть \"%1\": это именованный канал, а не обычный файл").arg(path));
    }
    EXPECT_FALSE(sawAnOpening(watch));
    // The watch does see the pipe opened.
    const toolkit::input::FileDescriptor reader(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_TRUE(sawAnOpening(watch));
}
