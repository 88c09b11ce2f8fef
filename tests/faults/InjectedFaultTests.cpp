// Saves whose system calls fail or wait, made so by strace around a process
// of their own (fault_probe): each failing write, fsync or rename is
// reported in Russian and leaves the file that was there byte for byte, with
// nothing beside it; a pipe put at the name while a save or an opening is
// under way is neither replaced nor read.

#include "SaveTesting.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>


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

// Runs the probe under strace with the options given (a fault to inject).
ProbeRun runProbe(const QStringList& straceOptions, const QStringList& probeArguments)
{
    QProcess strace;
    strace.start(QStringLiteral("strace"), QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                                       QStringLiteral("/dev/null")} +
                                               straceOptions + QStringList{QStringLiteral("--"), QStringLiteral(FAULT_PROBE)} +
                                               probeArguments);
    if (!strace.waitForFinished(60000))
        return {-1, QStringLiteral("strace could not be run: ") + strace.errorString()};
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
class SwappedForAPipe : public SaveFolder {
protected:
    void SetUp() override
    {
        SaveFolder::SetUp();
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    }

    QStringList swapDuring(long syscallNumber) const
    {
        return {QStringLiteral("--swap-during"), QString::number(syscallNumber), pipe};
    }

    bool keptIsAPipe() const
    {
        struct stat status {};
        return ::lstat(QFile::encodeName(kept).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
    }

    const QString pipe = QDir(place).filePath(QStringLiteral("pipe"));
};

// The picture is a regular file when it is looked at, and a pipe by the time
// it is opened: the open file is looked at again.
TEST_F(SwappedForAPipe, BetweenTheLookAndTheOpeningIsNotRead)
{
    writeBytes(kept, faults::bytesOf(QStringLiteral(PICTURE_FIXTURES "/rgb24.bmp")));
    const ProbeRun run = runProbe(
        QStringList{QStringLiteral("-P"), kept, QStringLiteral("-e"), QStringLiteral("trace=openat")} +
            injecting("openat:delay_enter=1000000"),
        swapDuring(SYS_openat) + QStringList{QStringLiteral("open"), kept});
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
                 swapDuring(SYS_fsync) + QStringList{QStringLiteral("save-picture"), kept});
    EXPECT_EQ(run.exitCode, kRefused);
    EXPECT_EQ(run.said, expectedError("Это именованный канал, а не обычный файл"));
    EXPECT_TRUE(keptIsAPipe());
    EXPECT_EQ(filesInPlace(), QStringList{QStringLiteral("kept.bmp")});
}

}  // namespace
