/*
 * Brings about real write failures through the system itself: permissions, the immutable
 * attribute, tmpfs mounts, a file size limit and a child process without root's rights.
 * ReadOnlyFolder starts with the mildest means and goes on only while folderRefusesFiles still
 * gets a file in; its last resort is a SmallDisk of its own. Setup failures are kept as text, and
 * an empty text means success. Destructors undo what was done, so these objects must go before the
 * folder they act on.
 */
#include "UnwritablePlaces.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <utility>
#include <vector>

namespace faults {
namespace {

// Runs a system tool; the empty text when it succeeded, else what it said.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    // Also false when the tool never started or is still running after ten seconds.
    if (!tool.waitForFinished(10000))
        return program + QStringLiteral(" could not be run: ") + tool.errorString();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        return program + QStringLiteral(" failed: ") + (said.isEmpty() ? QStringLiteral("no reason given") : said);
    }
    return {};
}

}  // namespace

bool folderRefusesFiles(const QString& folder)
{
    QFile probe(QDir(folder).filePath(QStringLiteral(".write-probe")));
    // Any failed open counts as a refusal, so a folder that does not exist refuses too.
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.close();
    probe.remove();
    return false;
}

ChangeWatch::ChangeWatch(const QString& path, std::uint32_t kinds) : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Without a descriptor watch_ stays -1, so watching() is false for either failure.
    if (descriptor_ >= 0)
        watch_ = ::inotify_add_watch(descriptor_, QFile::encodeName(path).constData(), kinds);
}

ChangeWatch::~ChangeWatch()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool ChangeWatch::sawChange() const
{
    alignas(inotify_event) char events[4096];
    // The descriptor is non-blocking: with no event waiting, read returns -1 at once instead of
    // hanging the test.
    return ::read(descriptor_, events, sizeof events) > 0;
}

bool fillDisk(const QString& path)
{
    QFile file(path);
    // Unbuffered, so that a full disk shows in the write itself and not in a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, '\0');
    while (file.write(block) > 0) {
    }
    // Qt reports a lack of space as ResourceError; a write that stopped for another reason gives
    // false.
    return file.error() == QFileDevice::ResourceError;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (bytes == RLIM_INFINITY || ::getrlimit(RLIMIT_FSIZE, &original_) != 0)
        return;
    rlimit limit = original_;
    // Only the soft limit is lowered. The hard one stays, so a process without root's rights can
    // still raise the soft limit back.
    limit.rlim_cur = bytes;
    // A write past the limit is to fail, not to end the process.
    originalHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    set_ = true;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!set_)
        return;
    ::setrlimit(RLIMIT_FSIZE, &original_);
    // Restored after the limit: the other way round, a write in between could meet the limit with
    // the signal's default action, which ends the process.
    std::signal(SIGXFSZ, originalHandler_);
}

OrdinaryUserRun runAsOrdinaryUser(const std::function<int()>& work)
{
    if (geteuid() != 0)
        return {work(), {}};
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return {0, QStringLiteral("there is no user nobody")};
    // Just above the work's own range of 0 to 125, so the parent can tell a failed change of user
    // from a result: work returning 3 comes back as exit code 3.
    constexpr int kCannotBecomeNobody = 126;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = fork();
    if (child < 0)
        return {0, QStringLiteral("fork failed: ") + QString::fromLocal8Bit(std::strerror(errno))};
    if (child == 0) {
        // The groups first: once the user has changed, they can no longer be.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(kCannotBecomeNobody);
        // Not exit(), which would run the test process's exit handlers and flush its copied output
        // buffers a second time.
        _exit(work());
    }
    int status = 0;
    // A signal may interrupt the wait; it is then taken up again, or the child would be left
    // uncollected.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status))
        return {-1, {}};  // the work crashed: a result, and a failing one
    if (WEXITSTATUS(status) == kCannotBecomeNobody)
        return {0, QStringLiteral("the child process cannot become the user nobody")};
    return {WEXITSTATUS(status), {}};
}

ReadOnlyFolder::ReadOnlyFolder(QString path) : path_(std::move(path))
{
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::ExeOther);
    // Enough for an ordinary user; root gets past the permissions and needs the steps below.
    if (folderRefusesFiles(path_))
        return;
    const QString refused = run(QStringLiteral("chattr"), {QStringLiteral("+i"), path_});
    immutable_ = refused.isEmpty();
    if (!immutable_)
        mountReadOnlyCopy(refused);
    else if (!folderRefusesFiles(path_))
        whyNot_ = QStringLiteral("the folder takes files even when immutable");
}

// Where the file system keeps no immutable attribute (overlays, tmpfs), a
// small file system with a copy of the folder's files is mounted over it,
// then made read-only.
void ReadOnlyFolder::mountReadOnlyCopy(const QString& chattrRefused)
{
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir folder(path_);
    std::vector<std::pair<QString, QByteArray>> content;
    // Read before mounting, since the mount hides the files beneath it. Subfolders are not copied.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            content.emplace_back(name, file.readAll());
    }
    disk_ = std::make_unique<SmallDisk>(path_, 1024);
    if (!disk_->mounted()) {
        whyNot_ = QStringLiteral("the user writes without write permission, ") + chattrRefused +
                  QStringLiteral(", and ") + disk_->whyNot();
        disk_.reset();
        return;
    }
    // The same paths now lead into the mounted disk. The copy has to be complete before the
    // remount below, after which nothing can be written.
    for (const auto& [name, bytes] : content) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    const QString remounted = run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), path_});
    if (!remounted.isEmpty())
        whyNot_ = remounted;
    else if (!folderRefusesFiles(path_))
        whyNot_ = QStringLiteral("the folder takes files even on a read-only file system");
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Unmounted first, so that the permissions below reach the folder itself and not the read-only
    // copy over it.
    disk_.reset();
    // An immutable folder refuses a change of permissions, so the attribute goes before they are
    // set.
    if (immutable_)
        run(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

SmallDisk::SmallDisk(QString mountPoint, int kilobytes) : mountPoint_(std::move(mountPoint))
{
    if (geteuid() != 0) {
        whyNot_ = QStringLiteral("mounting a small file system needs root");
        return;
    }
    // The tool's message doubles as the state: empty means mounted.
    whyNot_ =
        run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                      QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), mountPoint_});
}

SmallDisk::~SmallDisk()
{
    // A mount that failed leaves nothing of this object's to take down.
    if (mounted())
        run(QStringLiteral("umount"), {mountPoint_});
}

}  // namespace faults
