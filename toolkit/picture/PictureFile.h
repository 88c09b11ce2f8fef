#pragma once

#include <QByteArray>
#include <QString>

namespace toolkit::picture {

// A picture file open for reading, read in two steps: first its head, where
// every format keeps its header, so that a header the reader refuses costs
// no more than the head; then, once the header is accepted, the whole.
class PictureFile {
public:
    // Every picture format's header fits in this many first bytes.
    static constexpr qsizetype kHeadBytes = 64 * 1024;

    // Opens the file and reads its head. Throws toolkit::Error
    // `Cannot open file "<name>". <reason>` with the system's reason when the
    // file cannot be read: missing, no permission, a folder or another kind of
    // non-regular file, or larger than any picture the workbench opens.
    explicit PictureFile(const QString& path);

    // The first kHeadBytes of the file, or all of a shorter one.
    const QByteArray& head() const { return head_; }
    // Whether the head is the whole file.
    bool isWhole() const { return whole_; }
    // The whole content: the head and the rest after it. Throws toolkit::Error
    // `Cannot read file "<name>". <reason>` when reading fails.
    QByteArray readWhole();

private:
    // Reads up to count bytes after what was read so far into the bytes at
    // start; fewer when the file ends first. Returns how many it read.
    qsizetype readInto(char* start, qsizetype count);

    // Owns the file descriptor, so that it is closed also when the
    // constructor throws after opening it.
    class Descriptor {
    public:
        explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
        ~Descriptor();
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        int get() const { return descriptor_; }

    private:
        int descriptor_;
    };

    QString path_;
    Descriptor descriptor_;
    qsizetype size_ = 0;
    QByteArray head_;
    bool whole_ = false;
};

}  // namespace toolkit::picture
