#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

namespace pictures {

// Thrown by the decoders when the bytes are not a picture of their kind; each
// reader turns it into the error text of its own format.
struct InvalidPicture {};

// Read-only little-endian access to a picture file's bytes. Every read is
// bounds-checked: a read past the end means the file is truncated or lies
// about its layout, and throws InvalidPicture.
class ByteView {
public:
    ByteView() = default;
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    explicit ByteView(const QByteArray& bytes)
        : bytes_(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()))
    {}

    std::size_t size() const { return bytes_.size(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    bool holds(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }

    // The bytes from offset on (count of them when given); throws when they are not all there.
    ByteView from(std::uint64_t offset) const
    {
        requireBytes(offset, 0);
        return ByteView(bytes_.subspan(static_cast<std::size_t>(offset)));
    }
    ByteView part(std::uint64_t offset, std::uint64_t count) const
    {
        requireBytes(offset, count);
        return ByteView(bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
    }

    std::uint8_t u8(std::uint64_t offset) const
    {
        requireBytes(offset, 1);
        return bytes_[static_cast<std::size_t>(offset)];
    }
    std::uint16_t u16(std::uint64_t offset) const
    {
        requireBytes(offset, 2);
        return static_cast<std::uint16_t>(at(offset) | at(offset + 1) << 8);
    }
    std::uint32_t u32(std::uint64_t offset) const
    {
        requireBytes(offset, 4);
        return static_cast<std::uint32_t>(at(offset)) | static_cast<std::uint32_t>(at(offset + 1)) << 8 |
               static_cast<std::uint32_t>(at(offset + 2)) << 16 | static_cast<std::uint32_t>(at(offset + 3)) << 24;
    }
    std::int32_t i32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

private:
    void requireBytes(std::uint64_t offset, std::uint64_t count) const
    {
        if (!holds(offset, count))
            throw InvalidPicture{};
    }
    std::uint32_t at(std::uint64_t offset) const { return bytes_[static_cast<std::size_t>(offset)]; }

    std::span<const std::uint8_t> bytes_;
};

}  // namespace pictures
