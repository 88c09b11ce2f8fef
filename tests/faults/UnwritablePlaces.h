#pragma once

#include <QString>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>

// Places on disk that refuse to be written, for tests of saving. Each is
// undone when its object goes, so the test's temporary folder can be
// removed again.
namespace faults {

// Whether a folder really refuses new files. Root writes into folders
// without write permission, so the only sure answer is trying.
bool folderRefusesFiles(const QString& folder);

class SmallDisk;

// Notes the changes of the kinds given (inotify's IN_MODIFY, IN_CREATE, …)
// to a file or in a folder while it lives.
class ChangeWatch {
public:
    ChangeWatch(const QString& path, std::uint32_t kinds);
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    bool watching() const { return watch_ >= 0; }
    // Whether a change has come since the watch began.
    bool sawChange() const;

private:
    int descriptor_;
    int watch_ = -1;
};

// Fills the disk a file lies on with that file, until no byte more fits;
// whether it ended so.
bool fillDisk(const QString& path);

// A limit to the size of the files this process writes, for as long as the
// object lives: a write past it fails with "File too large" (EFBIG), as a
// disk failing in the middle of a write would. No limit for RLIM_INFINITY.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit original_{};
    void (*originalHandler_)(int) = SIG_DFL;
    bool set_ = false;
};

// What work run as an ordinary user returned, when it could be run that way.
struct OrdinaryUserRun {
    bool ran() const { return whyNot.isEmpty(); }

    int exitCode = 0;
    QString whyNot;
};

// Runs work as a user whom the permissions of folders and files bind: in this
// process when it is not root's, else in a child process that has become the
// user nobody (so the places the work uses must be open to others). The work
// returns an exit code from 0 to 125 and must not use test assertions.
OrdinaryUserRun runAsOrdinaryUser(const std::function<int()>& work);

// Makes an existing folder refuse new files and changes to its files: the
// write permission is taken away, and where that does not stop the user
// (root), the folder is made immutable as well, or else a read-only copy of
// it is mounted over it.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool refuses() const { return whyNot_.isEmpty(); }
    // Why the folder still takes files, when it does.
    const QString& whyNot() const { return whyNot_; }

private:
    void mountReadOnlyCopy(const QString& chattrRefused);

    QString path_;
    bool immutable_ = false;
    std::unique_ptr<SmallDisk> disk_;
    QString whyNot_;
};

// A small file system of its own mounted on an existing empty folder: the
// place of a disk that fills up. Needs root and a working mount.
class SmallDisk {
public:
    SmallDisk(QString mountPoint, int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return whyNot_.isEmpty(); }
    const QString& whyNot() const { return whyNot_; }

private:
    QString mountPoint_;
    QString whyNot_;
};

}  // namespace faults
