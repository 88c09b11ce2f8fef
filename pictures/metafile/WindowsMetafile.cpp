// Windows metafiles (WMF): the placeable header, or else the window the file
// sets, gives the picture's bounds, and each record becomes a call on the
// shared GDI player.

#include "Metafile.h"

#include "DeviceIndependentBitmap.h"
#include "GdiPlayer.h"
#include "PlayRecords.h"
#include "RecordBytes.h"
#include "toolkit/Error.h"
#include "toolkit/input/PictureLimits.h"

#include <uwmf.h>

#include <cmath>
#include <cstddef>
#include <optional>

namespace pictures::metafile {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr double kDefaultUnitsPerInch = 1440;  // the usual convention when a placeable header gives 0

QPointF pointOf(const U_POINT16& point) { return QPointF(point.x, point.y); }
QSizeF sizeOf(const U_POINT16& extent) { return QSizeF(extent.x, extent.y); }
QRectF boxOf(const U_RECT16& box) { return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)); }

// The next record at offset, when its declared size is sane and lies inside
// the file: the size is checked against the bytes left before libuemf reads it.
std::optional<RecordBytes> wmfRecordAt(const PaddedBytes& file, std::size_t offset)
{
    const RecordBytes rest(file.data() + offset, file.size() - offset);
    if (!rest.holds(0, 1, U_SIZE_METARECORD))
        return std::nullopt;
    const std::uint64_t declared = 2ull * rest.read<std::uint32_t>(offsetof(U_METARECORD, Size16_4));
    if (declared < U_SIZE_METARECORD || declared > rest.size())
        return std::nullopt;
    const std::size_t size = U_WMRRECSAFE_get(rest.data(), file.end());
    if (size == 0)
        return std::nullopt;
    return RecordBytes(rest.data(), size);
}

// With a placeable header the picture's size is in the first 40 bytes;
// without one it comes from the records.
bool startsWithPlaceableHeader(const PaddedBytes& file)
{
    return RecordBytes(file.data(), file.size()).read<std::uint32_t>(0) == kPlaceableKey;
}

// The record type without libuemf's U_WMRTYPE, whose argument lacks parentheses.
std::uint8_t typeOf(const RecordBytes& record) { return record.read<std::uint8_t>(offsetof(U_METARECORD, iType)); }

// Without a placeable header the first window the file sets is its bounds.
std::optional<QRectF> windowOfRecords(const PaddedBytes& file, std::size_t offset)
{
    std::optional<QPointF> origin;
    for (long records = 0; records < kMaxRecords; ++records) {
        const std::optional<RecordBytes> record = wmfRecordAt(file, offset);
        if (!record || typeOf(*record) == U_WMR_EOF)
            break;
        U_POINT16 point{};
        if (typeOf(*record) == U_WMR_SETWINDOWORG && record->size() >= U_SIZE_WMRSETWINDOWORG && !origin &&
            U_WMRSETWINDOWORG_get(record->data(), &point))
            origin = pointOf(point);
        if (typeOf(*record) == U_WMR_SETWINDOWEXT && record->size() >= U_SIZE_WMRSETWINDOWEXT &&
            U_WMRSETWINDOWEXT_get(record->data(), &point))
            return QRectF(origin.value_or(QPointF()), sizeOf(point)).normalized();
        offset += record->size();
    }
    return std::nullopt;
}

MetafileFrame readWmfFrame(const PaddedBytes& file)
{
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    const int headerEnd =
        file.size() >= U_SIZE_WMRHEADER ? wmfheader_get(file.data(), file.end(), &placeable, &header) : 0;
    const bool placeableHeader = placeable.Key == kPlaceableKey;
    const std::size_t headerStart = placeableHeader ? U_SIZE_WMRPLACEABLE : 0;
    if (headerEnd <= 0 || (header.iType != 1 && header.iType != 2) || header.Size16w != U_SIZE_WMRHEADER / 2 ||
        (header.version != 0x0100 && header.version != 0x0300))
        throw toolkit::Error(QStringLiteral("Это не метафайл Windows: в файле нет заголовка WMF"));
    const std::size_t firstRecord = headerStart + U_SIZE_WMRHEADER;

    QRectF bounds;
    double unitsPerInch = kPicturePixelsPerInch;
    if (placeableHeader) {
        bounds = boxOf(placeable.Dst).normalized();
        unitsPerInch = placeable.Inch != 0 ? placeable.Inch : kDefaultUnitsPerInch;
    } else if (const std::optional<QRectF> window = windowOfRecords(file, firstRecord)) {
        bounds = *window;
    } else {
        throw toolkit::Error(QStringLiteral("Метафайл Windows не задаёт размер изображения"));
    }
    const double scale = kPicturePixelsPerInch / unitsPerInch;
    const auto width = static_cast<std::int64_t>(std::llround(bounds.width() * scale));
    const auto height = static_cast<std::int64_t>(std::llround(bounds.height() * scale));
    if (width < 1 || height < 1)
        throw toolkit::Error(QStringLiteral("Границы метафайла Windows пусты"));
    toolkit::input::ensurePictureFits(width, height);

    MetafileFrame frame;
    frame.pictureSize = QSize(static_cast<int>(width), static_cast<int>(height));
    // Device units are the bounds' units; a window the file sets is shown over
    // the whole of the bounds unless it sets a viewport of its own.
    frame.device.toPicture = QTransform(scale, 0, 0, scale, -bounds.left() * scale, -bounds.top() * scale);
    frame.device.unitsPerMillimetre = QSizeF(unitsPerInch / 25.4, unitsPerInch / 25.4);
    frame.device.defaultOrigin = bounds.topLeft();
    frame.device.defaultExtent = bounds.size();
    frame.objectCount = header.nObjects;
    frame.firstRecord = firstRecord;
    return frame;
}

// The offset inside the record of a pointer libuemf returned into it.
std::uint64_t offsetIn(const RecordBytes& record, const char* inside)
{
    return static_cast<std::uint64_t>(inside - record.data());
}

// Turns WMF records into player calls. Each record's size is checked against
// the fixed part its libuemf _get function reads before that function runs.
class WmfDecoder {
public:
    explicit WmfDecoder(GdiPlayer& player) : player_(player) {}

    // Plays one record; false at the end-of-file record.
    bool play(const RecordBytes& record)
    {
        const std::uint8_t type = typeOf(record);
        if (type == U_WMR_EOF)
            return false;
        playShapes(type, record) || playState(type, record) || playObjects(type, record) ||
            playTextAndBitmaps(type, record);
        return true;
    }

private:
    bool playShapes(std::uint8_t type, const RecordBytes& record);
    bool playState(std::uint8_t type, const RecordBytes& record);
    bool playObjects(std::uint8_t type, const RecordBytes& record);
    bool playTextAndBitmaps(std::uint8_t type, const RecordBytes& record);
    void playTextOut(const RecordBytes& record);
    void playExtTextOut(const RecordBytes& record);
    void playFont(const RecordBytes& record);
    void playBitmap(const RecordBytes& record, const char* dib, const QRectF& destination, QRectF source,
                    std::uint32_t rasterOperation);

    GdiPlayer& player_;
};

bool WmfDecoder::playShapes(std::uint8_t type, const RecordBytes& record)
{
    const char* data = record.data();
    U_POINT16 first{}, second{};
    U_RECT16 box{};
    switch (type) {
    case U_WMR_MOVETO:
        if (record.size() >= U_SIZE_WMRMOVETO && U_WMRMOVETO_get(data, &first))
            player_.moveTo(pointOf(first));
        break;
    case U_WMR_LINETO:
        if (record.size() >= U_SIZE_WMRLINETO && U_WMRLINETO_get(data, &first))
            player_.lineTo(pointOf(first));
        break;
    case U_WMR_RECTANGLE:
        if (record.size() >= U_SIZE_WMRRECTANGLE && U_WMRRECTANGLE_get(data, &box))
            player_.rectangle(boxOf(box));
        break;
    case U_WMR_ELLIPSE:
        if (record.size() >= U_SIZE_WMRELLIPSE && U_WMRELLIPSE_get(data, &box))
            player_.ellipse(boxOf(box));
        break;
    case U_WMR_ROUNDRECT: {
        int16_t width = 0, height = 0;
        if (record.size() >= U_SIZE_WMRROUNDRECT && U_WMRROUNDRECT_get(data, &width, &height, &box))
            player_.roundRect(boxOf(box), QSizeF(width, height));
        break;
    }
    case U_WMR_ARC:
    case U_WMR_CHORD:
    case U_WMR_PIE: {
        if (record.size() < U_SIZE_WMRARC)
            break;
        const bool read = type == U_WMR_ARC     ? U_WMRARC_get(data, &first, &second, &box)
                          : type == U_WMR_CHORD ? U_WMRCHORD_get(data, &first, &second, &box)
                                                : U_WMRPIE_get(data, &first, &second, &box);
        const ArcShape shape = type == U_WMR_CHORD ? ArcShape::Chord
                               : type == U_WMR_PIE ? ArcShape::Pie
                                                   : ArcShape::Open;
        if (read)
            player_.arc(boxOf(box), pointOf(first), pointOf(second), shape);
        break;
    }
    case U_WMR_POLYGON:
    case U_WMR_POLYLINE: {
        uint16_t count = 0;
        const char* points = nullptr;
        if (record.size() < U_SIZE_WMRPOLYGON)
            break;
        const bool read =
            type == U_WMR_POLYGON ? U_WMRPOLYGON_get(data, &count, &points) : U_WMRPOLYLINE_get(data, &count, &points);
        if (!read || !points)
            break;
        const QPolygonF polygon = readPoints<std::int16_t>(record, offsetIn(record, points), count);
        if (type == U_WMR_POLYGON)
            player_.polygon(polygon);
        else
            player_.polyline(polygon);
        break;
    }
    case U_WMR_POLYPOLYGON: {
        uint16_t polygons = 0;
        const uint16_t* counts = nullptr;
        const char* points = nullptr;
        if (record.size() >= U_SIZE_WMRPOLYPOLYGON && U_WMRPOLYPOLYGON_get(data, &polygons, &counts, &points) &&
            counts && points)
            player_.polyPolygon(readPolygons<std::int16_t, std::uint16_t>(
                record, offsetIn(record, reinterpret_cast<const char*>(counts)), polygons, offsetIn(record, points)));
        break;
    }
    case U_WMR_SETPIXEL: {
        U_COLORREF colour{};
        if (record.size() >= U_SIZE_WMRSETPIXEL && U_WMRSETPIXEL_get(data, &colour, &first))
            player_.setPixel(pointOf(first), colourOf(colour));
        break;
    }
    default: return false;
    }
    return true;
}

bool WmfDecoder::playState(std::uint8_t type, const RecordBytes& record)
{
    const char* data = record.data();
    U_POINT16 point{}, other{};
    U_RECT16 box{};
    U_COLORREF colour{};
    uint16_t mode = 0;
    const bool oneValue = record.size() >= U_SIZE_WMRSETMAPMODE;
    const bool onePoint = record.size() >= U_SIZE_WMRSETWINDOWORG;
    const bool twoPoints = record.size() >= U_SIZE_WMRSCALEWINDOWEXT;
    switch (type) {
    case U_WMR_SETWINDOWORG:
        if (onePoint && U_WMRSETWINDOWORG_get(data, &point))
            player_.setWindowOrigin(pointOf(point));
        break;
    case U_WMR_SETWINDOWEXT:
        if (onePoint && U_WMRSETWINDOWEXT_get(data, &point))
            player_.setWindowExtent(sizeOf(point));
        break;
    case U_WMR_SETVIEWPORTORG:
        if (onePoint && U_WMRSETVIEWPORTORG_get(data, &point))
            player_.setViewportOrigin(pointOf(point));
        break;
    case U_WMR_SETVIEWPORTEXT:
        if (onePoint && U_WMRSETVIEWPORTEXT_get(data, &point))
            player_.setViewportExtent(sizeOf(point));
        break;
    case U_WMR_OFFSETWINDOWORG:
        if (onePoint && U_WMROFFSETWINDOWORG_get(data, &point))
            player_.offsetWindowOrigin(pointOf(point));
        break;
    case U_WMR_OFFSETVIEWPORTORG:
        if (onePoint && U_WMROFFSETVIEWPORTORG_get(data, &point))
            player_.offsetViewportOrigin(pointOf(point));
        break;
    case U_WMR_SCALEWINDOWEXT:
        if (twoPoints && U_WMRSCALEWINDOWEXT_get(data, &point, &other))
            player_.scaleWindowExtent(other.x, point.x, other.y, point.y);
        break;
    case U_WMR_SCALEVIEWPORTEXT:
        if (twoPoints && U_WMRSCALEVIEWPORTEXT_get(data, &point, &other))
            player_.scaleViewportExtent(other.x, point.x, other.y, point.y);
        break;
    case U_WMR_SETMAPMODE:
        if (oneValue && U_WMRSETMAPMODE_get(data, &mode))
            player_.setMapMode(mode);
        break;
    case U_WMR_SETBKMODE:
        if (oneValue && U_WMRSETBKMODE_get(data, &mode))
            player_.setBackgroundMode(mode);
        break;
    case U_WMR_SETPOLYFILLMODE:
        if (oneValue && U_WMRSETPOLYFILLMODE_get(data, &mode))
            player_.setPolyFillMode(mode);
        break;
    case U_WMR_SETTEXTALIGN:
        if (oneValue && U_WMRSETTEXTALIGN_get(data, &mode))
            player_.setTextAlign(mode);
        break;
    case U_WMR_SETTEXTCOLOR:
        if (record.size() >= U_SIZE_WMRSETTEXTCOLOR && U_WMRSETTEXTCOLOR_get(data, &colour))
            player_.setTextColour(colourOf(colour));
        break;
    case U_WMR_SETBKCOLOR:
        if (record.size() >= U_SIZE_WMRSETBKCOLOR && U_WMRSETBKCOLOR_get(data, &colour))
            player_.setBackgroundColour(colourOf(colour));
        break;
    case U_WMR_SAVEDC: player_.saveState(); break;
    case U_WMR_RESTOREDC: {
        int16_t which = 0;
        if (record.size() >= U_SIZE_WMRRESTOREDC && U_WMRRESTOREDC_get(data, &which))
            player_.restoreState(which);
        break;
    }
    case U_WMR_INTERSECTCLIPRECT:
        if (record.size() >= U_SIZE_WMRINTERSECTCLIPRECT && U_WMRINTERSECTCLIPRECT_get(data, &box))
            player_.intersectClipRect(boxOf(box));
        break;
    case U_WMR_EXCLUDECLIPRECT:
        if (record.size() >= U_SIZE_WMREXCLUDECLIPRECT && U_WMREXCLUDECLIPRECT_get(data, &box))
            player_.excludeClipRect(boxOf(box));
        break;
    case U_WMR_OFFSETCLIPRGN:
        if (onePoint && U_WMROFFSETCLIPRGN_get(data, &point))
            player_.offsetClip(pointOf(point));
        break;
    default: return false;
    }
    return true;
}

bool WmfDecoder::playObjects(std::uint8_t type, const RecordBytes& record)
{
    const char* data = record.data();
    uint16_t index = 0;
    switch (type) {
    case U_WMR_SELECTOBJECT:
        if (record.size() >= U_SIZE_WMRSELECTOBJECT && U_WMRSELECTOBJECT_get(data, &index))
            player_.selectObject(index);
        break;
    case U_WMR_DELETEOBJECT:
        if (record.size() >= U_SIZE_WMRDELETEOBJECT && U_WMRDELETEOBJECT_get(data, &index))
            player_.deleteObject(index);
        break;
    case U_WMR_CREATEPENINDIRECT: {
        U_PEN pen{};
        if (record.size() >= U_SIZE_WMRCREATEPENINDIRECT && U_WMRCREATEPENINDIRECT_get(data, &pen))
            player_.createObjectInFreeSlot(
                LogicalPen{pen.Style, static_cast<double>(static_cast<int16_t>(pen.Widthw[0])), colourOf(pen.Color)});
        else
            player_.createObjectInFreeSlot(UnusedObject{});
        break;
    }
    case U_WMR_CREATEBRUSHINDIRECT: {
        const char* brushBytes = nullptr;
        if (record.size() < U_SIZE_WMRCREATEBRUSHINDIRECT || !U_WMRCREATEBRUSHINDIRECT_get(data, &brushBytes) ||
            !brushBytes) {
            player_.createObjectInFreeSlot(UnusedObject{});
            break;
        }
        const auto brush =
            record.slice(offsetIn(record, brushBytes), record.size() - offsetIn(record, brushBytes)).as<U_WLOGBRUSH>();
        player_.createObjectInFreeSlot(LogicalBrush{brush.Style, colourOf(brush.Color), brush.Hatch, {}});
        break;
    }
    case U_WMR_DIBCREATEPATTERNBRUSH: {
        uint16_t style = 0, usage = 0;
        const char* bitmap16 = nullptr;
        const char* dib = nullptr;
        toolkit::Bitmap pattern;
        if (record.size() >= U_SIZE_WMRDIBCREATEPATTERNBRUSH &&
            U_WMRDIBCREATEPATTERNBRUSH_get(data, &style, &usage, &bitmap16, &dib) && dib)
            pattern = decodePackedDib(record.slice(offsetIn(record, dib), record.size() - offsetIn(record, dib)));
        player_.createObjectInFreeSlot(LogicalBrush{U_BS_DIBPATTERNPT, toolkit::clBlack, 0, pattern.image().copy()});
        break;
    }
    case U_WMR_CREATEFONTINDIRECT: playFont(record); break;
    case U_WMR_CREATEPALETTE:
    case U_WMR_CREATEPATTERNBRUSH:
    case U_WMR_CREATEREGION:
    case U_WMR_CREATEBITMAPINDIRECT:
    case U_WMR_CREATEBITMAP: player_.createObjectInFreeSlot(UnusedObject{}); break;
    default: return false;
    }
    return true;
}

void WmfDecoder::playFont(const RecordBytes& record)
{
    const char* fontBytes = nullptr;
    if (record.size() < U_SIZE_WMRCREATEFONTINDIRECT || !U_WMRCREATEFONTINDIRECT_get(record.data(), &fontBytes) ||
        !fontBytes) {
        player_.createObjectInFreeSlot(UnusedObject{});
        return;
    }
    const RecordBytes font = record.slice(offsetIn(record, fontBytes), record.size() - offsetIn(record, fontBytes));
    constexpr std::size_t faceAt = offsetof(U_FONT, FaceName);
    const RecordBytes faceBytes =
        font.slice(faceAt, std::min<std::uint64_t>(font.size() - std::min(font.size(), faceAt), 32));
    QByteArray face(faceBytes.data(), static_cast<qsizetype>(faceBytes.size()));
    face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
    player_.createObjectInFreeSlot(LogicalFont{
        QString::fromLatin1(face), static_cast<double>(font.read<int16_t>(offsetof(U_FONT, Height))),
        font.read<int16_t>(offsetof(U_FONT, Weight)), font.read<uint8_t>(offsetof(U_FONT, Italic)) != 0,
        font.read<uint8_t>(offsetof(U_FONT, Underline)) != 0, font.read<uint8_t>(offsetof(U_FONT, StrikeOut)) != 0,
        static_cast<double>(font.read<int16_t>(offsetof(U_FONT, Escapement))),
        font.read<uint8_t>(offsetof(U_FONT, CharSet))});
}

bool WmfDecoder::playTextAndBitmaps(std::uint8_t type, const RecordBytes& record)
{
    const char* data = record.data();
    U_POINT16 destination{}, destinationSize{}, source{}, sourceSize{};
    uint32_t rasterOperation = 0;
    const char* dib = nullptr;
    switch (type) {
    case U_WMR_TEXTOUT: playTextOut(record); break;
    case U_WMR_EXTTEXTOUT: playExtTextOut(record); break;
    case U_WMR_STRETCHDIB: {
        uint16_t usage = 0;
        if (record.size() >= U_SIZE_WMRSTRETCHDIB && U_WMRSTRETCHDIB_get(data, &destination, &destinationSize, &source,
                                                                         &sourceSize, &usage, &rasterOperation, &dib))
            playBitmap(record, dib, QRectF(pointOf(destination), sizeOf(destinationSize)),
                       QRectF(pointOf(source), sizeOf(sourceSize)), rasterOperation);
        break;
    }
    case U_WMR_DIBSTRETCHBLT:
        if (record.size() >= U_SIZE_WMRDIBSTRETCHBLT_PX &&
            U_WMRDIBSTRETCHBLT_get(data, &destination, &destinationSize, &source, &sourceSize, &rasterOperation, &dib))
            playBitmap(record, dib, QRectF(pointOf(destination), sizeOf(destinationSize)),
                       QRectF(pointOf(source), sizeOf(sourceSize)), rasterOperation);
        break;
    case U_WMR_DIBBITBLT:
        if (record.size() >= U_SIZE_WMRDIBBITBLT_PX &&
            U_WMRDIBBITBLT_get(data, &destination, &destinationSize, &source, &rasterOperation, &dib))
            playBitmap(record, dib, QRectF(pointOf(destination), sizeOf(destinationSize)),
                       QRectF(pointOf(source), sizeOf(destinationSize)), rasterOperation);
        break;
    case U_WMR_PATBLT:
        if (record.size() >= U_SIZE_WMRPATBLT &&
            U_WMRPATBLT_get(data, &destination, &destinationSize, &rasterOperation))
            player_.patternFill(QRectF(pointOf(destination), sizeOf(destinationSize)), rasterOperation);
        break;
    default: return false;
    }
    return true;
}

void WmfDecoder::playBitmap(const RecordBytes& record, const char* dib, const QRectF& destination, QRectF source,
                            std::uint32_t rasterOperation)
{
    if (!dib) {
        player_.patternFill(destination, rasterOperation);
        return;
    }
    const RecordBytes packed = record.slice(offsetIn(record, dib), record.size() - offsetIn(record, dib));
    const toolkit::Bitmap bitmap = decodePackedDib(packed);
    if (bitmap.isEmpty())
        return;
    // The source rectangle of a bottom-up bitmap counts its rows from the bottom.
    if (dibRowsRunBottomUp(packed))
        source.moveTop(bitmap.height() - source.top() - source.height());
    player_.stretchImage(destination, source, bitmap.image());
}

void WmfDecoder::playTextOut(const RecordBytes& record)
{
    // The position follows the string, so the string's length is checked
    // before libuemf reads the position behind it.
    const auto length = record.read<int16_t>(U_SIZE_METARECORD);
    const std::uint64_t stringBytes = (static_cast<std::uint64_t>(std::max<int16_t>(length, 0)) + 1) / 2 * 2;
    if (length <= 0 || !record.holds(U_SIZE_METARECORD + 2, 1, stringBytes + 4))
        return;
    U_POINT16 position{};
    int16_t count = 0;
    const char* string = nullptr;
    if (U_WMRTEXTOUT_get(record.data(), &position, &count, &string) && string)
        player_.text(pointOf(position), player_.decodeText(QByteArray(string, length)), std::nullopt);
}

void WmfDecoder::playExtTextOut(const RecordBytes& record)
{
    U_POINT16 position{};
    int16_t length = 0;
    uint16_t options = 0;
    const char* string = nullptr;
    const int16_t* advances = nullptr;
    U_RECT16 rectangle{};
    // The rectangle is there only with the options that use it.
    constexpr std::size_t optionsAt = U_SIZE_METARECORD + 6;
    const bool hasRectangle = record.read<uint16_t>(optionsAt) & (U_ETO_OPAQUE | U_ETO_CLIPPED);
    if (record.size() < U_SIZE_WMREXTTEXTOUT + (hasRectangle ? sizeof(U_RECT16) : 0) ||
        !U_WMREXTTEXTOUT_get(record.data(), &position, &length, &options, &string, &advances, &rectangle) || !string ||
        length <= 0 || !record.holds(offsetIn(record, string), static_cast<std::uint64_t>(length), 1))
        return;
    std::optional<TextBox> box;
    if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED))
        box = TextBox{boxOf(rectangle), (options & U_ETO_OPAQUE) != 0, (options & U_ETO_CLIPPED) != 0};
    player_.text(pointOf(position), player_.decodeText(QByteArray(string, length)), box);
}

}  // namespace

toolkit::Bitmap renderWindowsMetafile(const QByteArray& bytes) { return renderWindowsMetafile(bytes, PlayBudget{}); }

void checkWindowsMetafileHeader(const QByteArray& head)
{
    const PaddedBytes file(head);
    if (startsWithPlaceableHeader(file))
        readWmfFrame(file);
}

toolkit::Bitmap renderWindowsMetafile(const QByteArray& bytes, const PlayBudget& budget)
{
    const PaddedBytes file(bytes);
    return playRecords<WmfDecoder>(file, readWmfFrame(file), wmfRecordAt, QStringLiteral("Метафайл"), budget);
}

}  // namespace pictures::metafile
