#pragma once

#include "ByteView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace pictures {

// Bytes read a part at a time by their offset, so that a large picture is
// decoded without its whole file in memory at once.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // How many bytes the source holds, as far as is known before reading them.
    virtual std::uint64_t size() const = 0;
    // Up to count bytes from offset on; fewer only where the source ends,
    // which may be before size() when a file shrinks while it is read. The
    // view stays valid until the next call.
    virtual ByteView bytesAt(std::uint64_t offset, std::size_t count) = 0;
};

// Bytes already in memory: every part is a view into them.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteView bytes) : bytes_(bytes) {}

    std::uint64_t size() const override { return bytes_.size(); }
    ByteView bytesAt(std::uint64_t offset, std::size_t count) override
    {
        if (offset >= bytes_.size())
            return {};
        return bytes_.part(offset, std::min<std::uint64_t>(count, bytes_.size() - offset));
    }

private:
    ByteView bytes_;
};

// Reads a source front to back, a window of it at a time.
class SequentialReader {
public:
    SequentialReader(ByteSource& source, std::uint64_t offset) : source_(source), position_(offset) {}

    // The next byte; throws InvalidPicture where the source ends.
    std::uint8_t next()
    {
        if (position_ - windowStart_ >= window_.size())
            moveWindow();
        return window_.data()[position_++ - windowStart_];
    }
    void skip(std::uint64_t count) { position_ += count; }

private:
    static constexpr std::size_t kWindowBytes = 256 * 1024;

    void moveWindow()
    {
        windowStart_ = position_;
        window_ = source_.bytesAt(position_, kWindowBytes);
        if (window_.size() == 0)
            throw InvalidPicture{};
    }

    ByteSource& source_;
    std::uint64_t position_;
    std::uint64_t windowStart_ = 0;
    ByteView window_;
};

}  // namespace pictures
