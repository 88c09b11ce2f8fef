// Saves whose system calls fail or wait, made so by strace around a process
// of their own (fault_probe): each failing write, fsync or rename is
// reported in Russian and leaves the file that was there byte for byte, with
// nothing beside it; a pipe put at the name while a save or an opening is
// under way is neither replaced nor read.

#include "SaveTesting.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstdio>
#include <optional>


namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct ProbeRun {
    int exitCode = -1;
    QString said;  // the probe's error text, or strace's complaint
};

constexpr int kSaved = 0;
constexpr int kRefused = 1;

// A file renamed over another once the probe is inside a system call,
// which strace holds back for the purpose; for a call that names a path
// (openat), only once it names the path swapped.
struct Swap {
    long syscallNumber;
    QString file;
    QString path;
    bool named = false;
};

// The probe's process: strace's only child.
qint64 probeOf(qint64 strace)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(strace));
    return children.open(QIODevice::ReadOnly) ? children.readAll().trimmed().toLongLong() : 0;
}

// The path at an address in a process's memory.
QByteArray pathAt(qint64 process, const QByteArray& address)
{
    QFile memory(QStringLiteral("/proc/%1/mem").arg(process));
    if (!memory.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !memory.seek(address.toLongLong(nullptr, 0)))
        return {};
    return memory.read(512).split('\0').value(0);
}

// Whether the process is inside the swap's system call: the number first,
// then its arguments (openat's second is the path).
bool isInside(qint64 process, const Swap& swap)
{
    QFile state(QStringLiteral("/proc/%1/syscall").arg(process));
    if (!state.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> call = state.readAll().split(' ');
    return call.value(0) == QByteArray::number(swap.syscallNumber) &&
           (!swap.named || pathAt(process, call.value(2)) == QFile::encodeName(swap.path));
}

// Waits for the probe to be inside the system call, then swaps; false when it never was.
bool swapWhenInside(qint64 strace, const Swap& swap)
{
    const QDeadlineTimer patience(20000);
    while (!patience.hasExpired()) {
        if (const qint64 probe = probeOf(strace); probe && isInside(probe, swap))
            return std::rename(QFile::encodeName(swap.file).constData(), QFile::encodeName(swap.path).constData()) == 0;
        QThread::msleep(1);
    }
    return false;
}

// The probe as a program the user nobody may run: a copy in a folder open to
// everyone, since the build may lie in one only its owner can enter (a clone
// made in a folder of mktemp -d, as CI makes it).
QString probeAnyoneMayRun()
{
    static const QString copy = [] {
        static QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fault_probe"));
        const bool made = QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                                   QFile::ExeOwner | QFile::ReadOther |
                                                                   QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup) &&
                          QFile::copy(QStringLiteral(FAULT_PROBE), path) &&
                          QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        return made ? path : QStringLiteral(FAULT_PROBE);
    }();
    return copy;
}

// Runs the probe under strace with the options given (a fault to inject),
// swapping a file for another meanwhile when asked to.
ProbeRun runProbe(const QStringList& straceOptions, const QStringList& probeArguments,
                  const std::optional<Swap>& swap = std::nullopt)
{
    QProcess strace;
    // The leak checker of a sanitized build cannot work under ptrace.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    strace.setProcessEnvironment(environment);
    strace.start(QStringLiteral("strace"), QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                                       QStringLiteral("/dev/null")} +
                                               straceOptions + QStringList{QStringLiteral("--"), probeAnyoneMayRun()} +
                                               probeArguments);
    if (!strace.waitForStarted())
        return {-1, QStringLiteral("strace could not be run: ") + strace.errorString()};
    const bool swapped = !swap || swapWhenInside(strace.processId(), *swap);
    if (!strace.waitForFinished(60000))
        return {-1, QStringLiteral("strace did not end")};
    if (!swapped)
        return {-1, QStringLiteral("the probe never came to the system call")};
    const QString said = QString::fromUtf8(strace.readAllStandardOutput()).trimmed();
    return {strace.exitCode(), said.isEmpty() ? QString::fromLocal8Bit(strace.readAllStandardError()).trimmed() : said};
}

QStringList injecting(const char* fault) { return {QStringLiteral("-e"), QStringLiteral("inject=") + QLatin1String(fault)}; }

struct Fault {
    const char* inject;  // strace's -e inject, or "" for none
    const char* reason;  // the reason the save fails with, or "" when it succeeds
};

class SaveFolder : public testing::Test, protected faults::SavePlace {
protected:
    void SetUp() override { ASSERT_TRUE(QFileInfo(place).isDir()); }

    QString expectedError(const char* reason) const
    {
        return QStringLiteral("Не удаётся создать файл \"%1\". %2").arg(kept, QString::fromUtf8(reason));
    }

};

// The write of the content, its fsync and the rename over the old file.
const Fault kFaultsBeside[] = {
    {"", ""},
    {"pwrite64:error=EIO:when=1", "Ошибка ввода-вывода"},
    {"pwrite64:error=ENOSPC:when=1", "Нет свободного места на устройстве"},
    {"pwrite64:error=EDQUOT:when=1", "Превышена дисковая квота"},
    {"fsync:error=EIO:when=1", "Ошибка ввода-вывода"},
    {"rename:error=EXDEV", "Недопустимая ссылка между устройствами"},
    {"rename:error=EIO", "Ошибка ввода-вывода"},
};

class FailingCall : public SaveFolder, public testing::WithParamInterface<const char*> {};

TEST_P(FailingCall, IsReportedAndKeepsTheFile)
{
    const QByteArray old = "the picture that was there";
    for (const Fault& fault : kFaultsBeside) {
        SCOPED_TRACE(fault.inject);
        writeBytes(kept, old);
        const ProbeRun run = runProbe(*fault.inject ? injecting(fault.inject) : QStringList(),
                                      {QLatin1String(GetParam()), kept});
        if (!*fault.reason) {
            EXPECT_EQ(run.exitCode, kSaved) << run.said.toStdString();
            EXPECT_GT(QFileInfo(kept).size(), 9000) << "the save wrote nothing";
        } else {
            EXPECT_EQ(run.exitCode, kRefused);
            EXPECT_EQ(run.said, expectedError(fault.reason));
            EXPECT_EQ(faults::bytesOf(kept), old) << "the file that was there changed";
        }
        EXPECT_EQ(filesInPlace(), QStringList{QStringLiteral("kept.bmp")});
    }
}

INSTANTIATE_TEST_SUITE_P(PictureAndSignal, FailingCall, testing::Values("save-picture", "save-signal"),
                         [](const testing::TestParamInfo<const char*>& tested) {
                             return QString::fromLatin1(tested.param).remove(QLatin1Char('-')).toStdString();
                         });

// A folder the user nobody may not add files to, with a file that anyone may
// write: saved in place, by a probe that strace runs as nobody.
class InPlaceFailingCall : public SaveFolder {
protected:
    void SetUp() override
    {
        SaveFolder::SetUp();
        ASSERT_TRUE(QFile::setPermissions(folder.path(), readAndSearch() | QFile::WriteOwner));
    }
    void TearDown() override { QFile::setPermissions(place, readAndSearch() | QFile::WriteOwner); }

    static QFile::Permissions readAndSearch()
    {
        return QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
               QFile::ExeOther;
    }

    void keep(const QByteArray& old)
    {
        QFile::setPermissions(place, readAndSearch() | QFile::WriteOwner);
        writeBytes(kept, old);
        ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
        ASSERT_TRUE(QFile::setPermissions(place, readAndSearch()));
    }
};

// Old 3,000 bytes, new 2,000: each step of the in-place write failing,
// before and after the cut, leaves all 3,000 old bytes, never zeros.
TEST_F(InPlaceFailingCall, KeepsEveryOldByte)
{
    QByteArray old(3000, '\0');
    for (int at = 0; at < old.size(); ++at)
        old[at] = static_cast<char>('a' + at % 26);
    for (const Fault& fault : {
             Fault{"", ""},
             Fault{"fallocate:error=ENOSPC", "Нет свободного места на устройстве"},
             Fault{"pwrite64:error=EIO:when=1", "Ошибка ввода-вывода"},
             Fault{"fsync:error=EIO:when=1", "Ошибка ввода-вывода"},
             Fault{"ftruncate:error=EIO:when=1", "Ошибка ввода-вывода"},
             Fault{"fsync:error=EIO:when=2", "Ошибка ввода-вывода"},
         }) {
        SCOPED_TRACE(fault.inject);
        keep(old);
        QStringList options{QStringLiteral("-u"), QStringLiteral("nobody")};
        if (*fault.inject)
            options << injecting(fault.inject);
        const ProbeRun run = runProbe(options, {QStringLiteral("save-bytes"), kept, QStringLiteral("2000")});
        if (!*fault.reason) {
            EXPECT_EQ(run.exitCode, kSaved) << run.said.toStdString();
            EXPECT_EQ(faults::bytesOf(kept), QByteArray(2000, 'n'));
        } else {
            EXPECT_EQ(run.exitCode, kRefused);
            EXPECT_EQ(run.said, expectedError(fault.reason));
            EXPECT_EQ(faults::bytesOf(kept), old) << "the file that was there changed";
        }
        EXPECT_EQ(filesInPlace(), QStringList{QStringLiteral("kept.bmp")});
    }
}

// A pipe renamed over the name while the probe is held inside a system call.
class SwappedForAPipe : public InPlaceFailingCall {
protected:
    void SetUp() override
    {
        InPlaceFailingCall::SetUp();
        QFile::setPermissions(place, readAndSearch() | QFile::WriteOwner);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(pipe).constData(), 0666), 0);
    }

    Swap swapDuringFsync() const { return {SYS_fsync, pipe, kept}; }
    Swap swapDuringItsOpening() const { return {SYS_openat, pipe, kept, true}; }

    // Holds back each opening of the kept file by a second.
    QStringList holdingItsOpening() const
    {
        return QStringList{QStringLiteral("-P"), kept, QStringLiteral("-e"), QStringLiteral("trace=openat")} +
               injecting("openat:delay_enter=1000000");
    }

    bool keptIsAPipe() const
    {
        struct stat status {};
        return ::lstat(QFile::encodeName(kept).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
    }

    const QString pipe = QDir(folder.path()).filePath(QStringLiteral("pipe"));
};

// The picture is a regular file when it is looked at, and a pipe by the time
// it is opened: the open file is looked at again.
TEST_F(SwappedForAPipe, BetweenTheLookAndTheOpeningIsNotRead)
{
    writeBytes(kept, faults::bytesOf(QStringLiteral(PICTURE_FIXTURES "/rgb24.bmp")));
    const ProbeRun run = runProbe(holdingItsOpening(), {QStringLiteral("open"), kept}, swapDuringItsOpening());
    EXPECT_EQ(run.exitCode, kRefused);
    EXPECT_EQ(run.said, QStringLiteral("Не удаётся открыть \"%1\": это именованный канал, а не обычный файл").arg(kept));
    EXPECT_TRUE(keptIsAPipe());
}

// The pipe comes while the new content is made sure of: it is not replaced.
TEST_F(SwappedForAPipe, BeforeTheRenameIsNotReplaced)
{
    writeBytes(kept, "the picture that was there");
    const ProbeRun run =
        runProbe(QStringList{QStringLiteral("-e"), QStringLiteral("trace=fsync")} + injecting("fsync:delay_enter=1000000:when=1"),
                 {QStringLiteral("save-picture"), kept}, swapDuringFsync());
    EXPECT_EQ(run.exitCode, kRefused);
    EXPECT_EQ(run.said, expectedError("Это именованный канал, а не обычный файл"));
    EXPECT_TRUE(keptIsAPipe());
    EXPECT_EQ(filesInPlace(), QStringList{QStringLiteral("kept.bmp")});
}

// In a folder that takes no new files, as nobody: the file written in place
// is looked at again once it is open, and a pipe put there is not written.
TEST_F(SwappedForAPipe, BeforeAnInPlaceWriteIsNotWritten)
{
    keep("the picture that was there");
    const ProbeRun run = runProbe(QStringList{QStringLiteral("-u"), QStringLiteral("nobody")} + holdingItsOpening(),
                                  {QStringLiteral("save-bytes"), kept, QStringLiteral("2000")}, swapDuringItsOpening());
    EXPECT_EQ(run.exitCode, kRefused);
    EXPECT_EQ(run.said, expectedError("Это именованный канал, а не обычный файл"));
    EXPECT_TRUE(keptIsAPipe());
}

}  // namespace
