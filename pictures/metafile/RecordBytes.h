#pragma once

#include <QByteArray>
#include <QList>
#include <QPolygonF>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace pictures::metafile {

// The bytes of a whole metafile, copied with zeroed slack behind the end: a
// record parser that reads a fixed field a little past a short last record
// reads zeros, never foreign memory.
class PaddedBytes {
public:
    static constexpr std::size_t kSlack = 64;

    explicit PaddedBytes(const QByteArray& bytes)
        : size_(static_cast<std::size_t>(bytes.size())), storage_(size_ + kSlack, 0)
    {
        std::copy(bytes.cbegin(), bytes.cend(), storage_.begin());
    }

    const char* data() const { return storage_.data(); }
    const char* end() const { return storage_.data() + size_; }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    std::vector<char> storage_;
};

// One record's bytes. Every read is checked against the record's own length;
// counts and offsets from the record are checked in 64-bit arithmetic, so no
// product of hostile numbers can wrap around.
class RecordBytes {
public:
    RecordBytes(const char* data, std::size_t size) : data_(data), size_(size) {}

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }

    bool holds(std::uint64_t offset, std::uint64_t count, std::uint64_t elementSize) const
    {
        if (offset > size_ || elementSize == 0)
            return offset <= size_;
        return count <= (size_ - offset) / elementSize;
    }

    // A value at an offset; zero when the record is too short for it.
    template <class T>
    T read(std::uint64_t offset) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (holds(offset, 1, sizeof(T)))
            std::memcpy(&value, data_ + offset, sizeof(T));
        return value;
    }

    // The record as a libuemf structure; fields past the record's end read zero.
    template <class Struct>
    Struct as() const
    {
        static_assert(std::is_trivially_copyable_v<Struct>);
        Struct value{};
        std::memcpy(&value, data_, std::min(sizeof(Struct), size_));
        return value;
    }

    RecordBytes slice(std::uint64_t offset, std::uint64_t length) const
    {
        if (!holds(offset, length, 1))
            return RecordBytes(data_, 0);
        return RecordBytes(data_ + offset, static_cast<std::size_t>(length));
    }

private:
    const char* data_;
    std::size_t size_;
};

// Drawing calls take at most this many points; a record claiming more is cut short.
inline constexpr std::uint64_t kMaxPointsPerCall = 1u << 16;

// count points of (x, y) pairs of Coordinate at an offset; none when the record
// is too short for them.
template <class Coordinate>
QPolygonF readPoints(const RecordBytes& record, std::uint64_t offset, std::uint64_t count)
{
    constexpr std::uint64_t pointBytes = 2 * sizeof(Coordinate);
    QPolygonF points;
    if (!record.holds(offset, count, pointBytes))
        return points;
    count = std::min(count, kMaxPointsPerCall);
    points.reserve(static_cast<qsizetype>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = offset + i * pointBytes;
        points.append(QPointF(record.read<Coordinate>(at), record.read<Coordinate>(at + sizeof(Coordinate))));
    }
    return points;
}

// Several polygons: an array of polygonCount point counts of type Count, then
// all the points one polygon after the other.
template <class Coordinate, class Count>
QList<QPolygonF> readPolygons(const RecordBytes& record, std::uint64_t countsOffset, std::uint64_t polygonCount,
                              std::uint64_t pointsOffset)
{
    QList<QPolygonF> polygons;
    if (!record.holds(countsOffset, polygonCount, sizeof(Count)))
        return polygons;
    std::uint64_t at = pointsOffset;
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < polygonCount; ++i) {
        const std::uint64_t count = record.read<Count>(countsOffset + i * sizeof(Count));
        total += count;
        if (total > kMaxPointsPerCall || !record.holds(at, count, 2 * sizeof(Coordinate)))
            break;
        polygons.append(readPoints<Coordinate>(record, at, count));
        at += count * 2 * sizeof(Coordinate);
    }
    return polygons;
}

}  // namespace pictures::metafile
