#include "DibRows.h"

#include <bit>
#include <cstring>

namespace pictures {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Three stored bytes blue, green, red, in the low bytes of a word in file
// order, as the bitmap word 0xFFBBGGRR.
std::uint32_t wordOfStoredTriple(std::uint32_t stored) { return kOpaque | __builtin_bswap32(stored) >> 8; }

}  // namespace

ChannelField::ChannelField(std::uint32_t mask) : mask_(mask)
{
    if (mask == 0) {
        scaled_.fill(0);
        return;
    }
    shift_ = std::countr_zero(mask);
    int bits = std::bit_width(mask >> shift_);
    if (bits > 8) {
        shift_ += bits - 8;
        bits = 8;
    }
    const std::uint32_t largest = (1u << bits) - 1;
    for (std::uint32_t v = 0; v <= largest; ++v)
        scaled_[v] = static_cast<std::uint8_t>((v * 255 + largest / 2) / largest);
}

RowConverter::RowConverter(const DibLayout& layout)
    : layout_(layout), red_(layout.channelMasks[0]), green_(layout.channelMasks[1]), blue_(layout.channelMasks[2]),
      plainQuads_(layout.bitCount == 32 && red_.isByteAt(16) && green_.isByteAt(8) && blue_.isByteAt(0))
{}

void RowConverter::convert(const std::uint8_t* stored, std::uint32_t* out) const
{
    convertEachFrom(convertInBulk(stored, out), stored, out);
}

int RowConverter::convertInBulk(const std::uint8_t* stored, std::uint32_t* out) const
{
    switch (layout_.bitCount) {
    case 1: return convertWholeIndexBytes<1>(stored, out);
    case 4: return convertWholeIndexBytes<4>(stored, out);
    case 24: return convertTriplesInFours(stored, out);
    case 32: return plainQuads_ ? convertByteQuads(stored, out) : 0;
    default:
        // An 8-bit index or a 16-bit pixel takes one step whichever way.
        return 0;
    }
}

void RowConverter::convertEachFrom(int first, const std::uint8_t* stored, std::uint32_t* out) const
{
    switch (layout_.bitCount) {
    case 1: return convertIndexedBits<1>(first, stored, out);
    case 4: return convertIndexedBits<4>(first, stored, out);
    case 8: return convertIndexedBits<8>(first, stored, out);
    case 16: return convertPacked<2>(first, stored, out);
    case 24: return convertTriples(first, stored, out);
    default: return convertPacked<4>(first, stored, out);
    }
}

// Several indexes to a byte, the leftmost pixel in the highest bits.
template <int BitCount>
void RowConverter::convertIndexedBits(int first, const std::uint8_t* stored, std::uint32_t* out) const
{
    constexpr int kPerByte = 8 / BitCount;
    constexpr unsigned kMask = (1u << BitCount) - 1;
    for (int x = first; x < layout_.width; ++x) {
        const int shift = (kPerByte - 1 - x % kPerByte) * BitCount;
        out[x] = layout_.palette[(stored[x / kPerByte] >> shift) & kMask];
    }
}

// The bytes whose every index is in the row, each byte's indexes at once.
template <int BitCount>
int RowConverter::convertWholeIndexBytes(const std::uint8_t* stored, std::uint32_t* out) const
{
    constexpr int kPerByte = 8 / BitCount;
    constexpr unsigned kMask = (1u << BitCount) - 1;
    const int wholeBytes = layout_.width / kPerByte;
    for (int i = 0; i < wholeBytes; ++i, out += kPerByte) {
        const unsigned indexes = stored[i];
        for (int k = 0; k < kPerByte; ++k)
            out[k] = layout_.palette[(indexes >> ((kPerByte - 1 - k) * BitCount)) & kMask];
    }
    return wholeBytes * kPerByte;
}

void RowConverter::convertTriples(int first, const std::uint8_t* stored, std::uint32_t* out) const
{
    for (int x = first; x < layout_.width; ++x)
        out[x] = kOpaque | toolkit::rgb(stored[3 * x + 2], stored[3 * x + 1], stored[3 * x]);
}

// Four pixels from the three words they fill.
int RowConverter::convertTriplesInFours(const std::uint8_t* stored, std::uint32_t* out) const
{
    const int fours = layout_.width / 4;
    for (int i = 0; i < fours; ++i, stored += 12, out += 4) {
        std::uint32_t words[3];
        std::memcpy(words, stored, sizeof words);
        out[0] = wordOfStoredTriple(words[0]);
        out[1] = wordOfStoredTriple(words[0] >> 24 | words[1] << 8);
        out[2] = wordOfStoredTriple(words[1] >> 16 | words[2] << 16);
        out[3] = wordOfStoredTriple(words[2] >> 8);
    }
    return fours * 4;
}

template <int Bytes>
void RowConverter::convertPacked(int first, const std::uint8_t* stored, std::uint32_t* out) const
{
    for (int x = first; x < layout_.width; ++x) {
        const std::uint8_t* at = stored + x * Bytes;
        std::uint32_t pixel = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8;
        if constexpr (Bytes == 4)
            pixel |= std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
        out[x] = kOpaque | red_.valueIn(pixel) | green_.valueIn(pixel) << 8 | blue_.valueIn(pixel) << 16;
    }
}

// Blue, green, red and a byte we ignore: the bytes turned about.
int RowConverter::convertByteQuads(const std::uint8_t* stored, std::uint32_t* out) const
{
    for (int x = 0; x < layout_.width; ++x, stored += 4) {
        std::uint32_t word;
        std::memcpy(&word, stored, sizeof word);
        out[x] = wordOfStoredTriple(word);
    }
    return layout_.width;
}

}  // namespace pictures
