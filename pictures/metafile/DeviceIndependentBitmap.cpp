#include "DeviceIndependentBitmap.h"

#include "toolkit/Error.h"
#include "pictures/ByteView.h"
#include "pictures/DibDecoder.h"

#include <span>

namespace toolkit::metafile {

namespace {

picture::ByteView viewOf(const RecordBytes& bytes)
{
    return picture::ByteView(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A bitmap a metafile cannot show is left out of the picture, not an error.
template <class Decode>
Bitmap bitmapOrEmpty(const Decode& decode)
{
    try {
        return decode();
    } catch (const picture::InvalidPicture&) {
        return {};
    } catch (const Error&) {
        return {};
    }
}

}  // namespace

Bitmap decodeDib(const RecordBytes& info, const RecordBytes& bits)
{
    return bitmapOrEmpty([&] {
        const picture::DibLayout layout = picture::readDibLayout(viewOf(info), info.size());
        return picture::decodeDibPixels(layout, viewOf(bits));
    });
}

bool dibRowsRunBottomUp(const RecordBytes& info)
{
    constexpr std::uint32_t coreHeaderSize = 12;
    return info.read<std::uint32_t>(0) == coreHeaderSize || info.read<std::int32_t>(8) >= 0;
}

Bitmap decodePackedDib(const RecordBytes& packed)
{
    return bitmapOrEmpty([&] {
        const picture::ByteView dib = viewOf(packed);
        const picture::DibLayout layout = picture::readDibLayout(dib, dib.size());
        return picture::decodeDibPixels(layout, dib.from(layout.colourTableEnd));
    });
}

}  // namespace toolkit::metafile
