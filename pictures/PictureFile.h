#pragma once

#include "ByteSource.h"
#include "toolkit/input/RegularFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace pictures {

// A picture file open for reading, read in two steps: first its head, where
// every format keeps its header, so that a header the reader refuses costs
// no more than the head; then, once the header is accepted, the whole, or
// part after part by offset for a reader that needs no more at once.
class PictureFile final : public ByteSource {
public:
    // Every picture format's header fits in this many first bytes.
    static constexpr qsizetype kHeadBytes = 64 * 1024;

    // Opens the file and reads its head. Throws toolkit::Error
    // `Не удаётся открыть файл "<name>". <reason>` with the system's reason when
    // the file cannot be read (missing, no permission, or larger than any
    // picture the workbench opens), and openRegularFile's error for a folder,
    // a pipe or a device.
    explicit PictureFile(const QString& path);

    // The first kHeadBytes of the file, or all of a shorter one.
    const QByteArray& head() const { return head_; }
    // Whether the head is the whole file.
    bool isWhole() const { return whole_; }
    // The whole content: the head and the rest after it. Throws toolkit::Error
    // `Cannot read file "<name>". <reason>` when reading fails.
    QByteArray readWhole();

    // The size the file had when it was opened.
    std::uint64_t size() const override { return static_cast<std::uint64_t>(size_); }
    // Reads the part into a buffer of this object's, which the next call reuses.
    // Throws toolkit::Error `Cannot read file "<name>". <reason>` when reading fails.
    ByteView bytesAt(std::uint64_t offset, std::size_t count) override;

private:
    // Reads up to count bytes from offset on into the bytes at start; fewer
    // when the file ends first. Returns how many it read.
    std::size_t readAt(std::uint64_t offset, void* start, std::size_t count);
    [[noreturn]] void failToRead(int error) const;

    QString path_;
    // Owned, so that it is closed also when the constructor throws after
    // opening it.
    toolkit::input::FileDescriptor descriptor_;
    qsizetype size_ = 0;
    QByteArray head_;
    bool whole_ = false;
    std::vector<std::uint8_t> part_;
};

}  // namespace pictures
