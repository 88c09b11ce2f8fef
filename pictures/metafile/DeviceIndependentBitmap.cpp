#include "DeviceIndependentBitmap.h"

#include "toolkit/Error.h"
#include "pictures/ByteView.h"
#include "pictures/DibDecoder.h"

#include <span>

namespace pictures::metafile {

namespace {

ByteView viewOf(const RecordBytes& bytes)
{
    return ByteView(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A bitmap a metafile cannot show is left out of the picture, not an error.
template <class Decode>
toolkit::Bitmap bitmapOrEmpty(const Decode& decode)
{
    try {
        return decode();
    } catch (const InvalidPicture&) {
        return {};
    } catch (const toolkit::Error&) {
        return {};
    }
}

}  // namespace

toolkit::Bitmap decodeDib(const RecordBytes& info, const RecordBytes& bits)
{
    return bitmapOrEmpty([&] {
        const DibLayout layout = readDibLayout(viewOf(info), info.size());
        return decodeDibPixels(layout, viewOf(bits));
    });
}

bool dibRowsRunBottomUp(const RecordBytes& info)
{
    constexpr std::uint32_t coreHeaderSize = 12;
    return info.read<std::uint32_t>(0) == coreHeaderSize || info.read<std::int32_t>(8) >= 0;
}

toolkit::Bitmap decodePackedDib(const RecordBytes& packed)
{
    return bitmapOrEmpty([&] {
        const ByteView dib = viewOf(packed);
        const DibLayout layout = readDibLayout(dib, dib.size());
        return decodeDibPixels(layout, dib.from(layout.colourTableEnd));
    });
}

}  // namespace pictures::metafile
