#pragma once

#include "DibDecoder.h"

#include <array>
#include <cstdint>

namespace pictures {

// One colour channel of a 16- or 32-bit pixel: its bits, cut to at most 8 and
// scaled to 0..255 through a table.
class ChannelField {
public:
    explicit ChannelField(std::uint32_t mask);

    std::uint32_t valueIn(std::uint32_t pixel) const { return scaled_[((pixel & mask_) >> shift_) & 0xFF]; }
    // Whether the channel is one whole byte of the pixel, its value as stored.
    bool isByteAt(int shift) const { return mask_ == 0xFFu << shift; }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    std::array<std::uint8_t, 256> scaled_{};
};

// Turns stored rows of one layout into bitmap rows. The choice of format is
// made once per row, never per pixel.
class RowConverter {
public:
    explicit RowConverter(const DibLayout& layout);

    // The whole row: as many pixels at a time as the format allows, the last
    // few one by one.
    void convert(const std::uint8_t* stored, std::uint32_t* out) const;
    // Pixels first to the end of the row one by one, by the plain rule of the
    // format: how convert ends a row, and what all of it must give.
    void convertEachFrom(int first, const std::uint8_t* stored, std::uint32_t* out) const;

private:
    // Converts the pixels the format lets us take several at a time, from the
    // start of the row; returns how many.
    int convertInBulk(const std::uint8_t* stored, std::uint32_t* out) const;
    template <int BitCount>
    void convertIndexedBits(int first, const std::uint8_t* stored, std::uint32_t* out) const;
    template <int BitCount>
    int convertWholeIndexBytes(const std::uint8_t* stored, std::uint32_t* out) const;
    void convertTriples(int first, const std::uint8_t* stored, std::uint32_t* out) const;
    int convertTriplesInFours(const std::uint8_t* stored, std::uint32_t* out) const;
    template <int Bytes>
    void convertPacked(int first, const std::uint8_t* stored, std::uint32_t* out) const;
    int convertByteQuads(const std::uint8_t* stored, std::uint32_t* out) const;

    const DibLayout& layout_;
    ChannelField red_;
    ChannelField green_;
    ChannelField blue_;
    // 32-bit pixels whose channels are the bytes blue, green, red, as most are.
    bool plainQuads_;
};

}  // namespace pictures
