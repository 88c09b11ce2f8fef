// Enhanced metafiles (EMF): the header gives the picture's frame, and each
// record becomes a call on the shared GDI player.

#include "Metafile.h"

#include "DeviceIndependentBitmap.h"
#include "GdiPlayer.h"
#include "PlayRecords.h"
#include "RecordBytes.h"
#include "toolkit/Error.h"
#include "toolkit/input/PictureLimits.h"

#include <uemf.h>
#include <uemf_safe.h>

#include <cmath>
#include <cstddef>
#include <optional>

namespace pictures::metafile {

namespace {

constexpr std::uint32_t kStockObjectFlag = 0x80000000u;
constexpr double kHundredthsOfMillimetrePerInch = 2540;
constexpr double kScreenPixelsPerMillimetre = kPicturePixelsPerInch / 25.4;

QPointF pointOf(const U_POINTL& point) { return QPointF(point.x, point.y); }
QSizeF sizeOf(const U_SIZEL& size) { return QSizeF(size.cx, size.cy); }
QSizeF extentOf(const U_POINTL& extent) { return QSizeF(extent.x, extent.y); }
QRectF boxOf(const U_RECTL& box) { return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)); }

// The next record at offset, when its declared size is sane and lies inside
// the file; the size is checked here, before libuemf looks inside the record.
std::optional<RecordBytes> emfRecordAt(const PaddedBytes& file, std::size_t offset)
{
    const RecordBytes rest(file.data() + offset, file.size() - offset);
    if (!rest.holds(0, 1, sizeof(U_EMR)))
        return std::nullopt;
    const std::uint32_t size = rest.read<std::uint32_t>(offsetof(U_EMR, nSize));
    if (size < sizeof(U_EMR) || size % 4 != 0 || size > rest.size())
        return std::nullopt;
    return RecordBytes(rest.data(), size);
}

// The header's frame (hundredths of a millimetre) at 96 dpi is the picture;
// its reference device relates the records' device units to millimetres.
MetafileFrame readEmfFrame(const PaddedBytes& file)
{
    const std::optional<RecordBytes> first = emfRecordAt(file, 0);
    if (!first || first->read<std::uint32_t>(0) != U_EMR_HEADER || first->size() < U_SIZE_EMRHEADER_MIN ||
        !U_emf_record_safe(first->data()))
        throw toolkit::Error(QStringLiteral("Это не расширенный метафайл: в файле нет заголовка EMF"));
    const U_EMRHEADER header = first->as<U_EMRHEADER>();
    if (header.dSignature != U_ENHMETA_SIGNATURE)
        throw toolkit::Error(QStringLiteral("Это не расширенный метафайл: нет подписи EMF"));

    QSizeF unitsPerMillimetre(kScreenPixelsPerMillimetre, kScreenPixelsPerMillimetre);
    const QSizeF device = sizeOf(header.szlDevice);
    const QSizeF millimetres = sizeOf(header.szlMillimeters);
    if (device.width() > 0 && device.height() > 0 && millimetres.width() > 0 && millimetres.height() > 0)
        unitsPerMillimetre = QSizeF(device.width() / millimetres.width(), device.height() / millimetres.height());
    if (unitsPerMillimetre.width() < 0.1 || unitsPerMillimetre.width() > 1000 || unitsPerMillimetre.height() < 0.1 ||
        unitsPerMillimetre.height() > 1000)
        unitsPerMillimetre = QSizeF(kScreenPixelsPerMillimetre, kScreenPixelsPerMillimetre);

    QRectF frame = boxOf(header.rclFrame);
    if (frame.width() <= 0 || frame.height() <= 0) {
        // No frame: the bounds, in device units, say where the drawing is.
        const QRectF bounds = boxOf(header.rclBounds);
        frame = QRectF(
            bounds.left() * 100 / unitsPerMillimetre.width(), bounds.top() * 100 / unitsPerMillimetre.height(),
            bounds.width() * 100 / unitsPerMillimetre.width(), bounds.height() * 100 / unitsPerMillimetre.height());
    }
    const double pixelsPerHundredth = kPicturePixelsPerInch / kHundredthsOfMillimetrePerInch;
    const auto width = static_cast<std::int64_t>(std::llround(frame.width() * pixelsPerHundredth));
    const auto height = static_cast<std::int64_t>(std::llround(frame.height() * pixelsPerHundredth));
    if (width < 1 || height < 1)
        throw toolkit::Error(QStringLiteral("Рамка расширенного метафайла пуста"));
    toolkit::input::ensurePictureFits(width, height);

    MetafileFrame result;
    result.pictureSize = QSize(static_cast<int>(width), static_cast<int>(height));
    result.device.unitsPerMillimetre = unitsPerMillimetre;
    result.device.toPicture = QTransform(100 / unitsPerMillimetre.width() * pixelsPerHundredth, 0, 0,
                                         100 / unitsPerMillimetre.height() * pixelsPerHundredth,
                                         -frame.left() * pixelsPerHundredth, -frame.top() * pixelsPerHundredth);
    result.objectCount = header.nHandles;
    return result;
}

bool isPlayed(std::uint32_t type)
{
    // The record types as a list, several a line.
    // clang-format off
    switch (type) {
    case U_EMR_POLYBEZIER: case U_EMR_POLYGON: case U_EMR_POLYLINE: case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO: case U_EMR_POLYPOLYLINE: case U_EMR_POLYPOLYGON: case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETWINDOWORGEX: case U_EMR_SETVIEWPORTEXTEX: case U_EMR_SETVIEWPORTORGEX: case U_EMR_EOF:
    case U_EMR_SETPIXELV: case U_EMR_SETMAPMODE: case U_EMR_SETBKMODE: case U_EMR_SETPOLYFILLMODE:
    case U_EMR_SETTEXTALIGN: case U_EMR_SETTEXTCOLOR: case U_EMR_SETBKCOLOR: case U_EMR_OFFSETCLIPRGN:
    case U_EMR_MOVETOEX: case U_EMR_EXCLUDECLIPRECT: case U_EMR_INTERSECTCLIPRECT: case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX: case U_EMR_SAVEDC: case U_EMR_RESTOREDC: case U_EMR_SELECTOBJECT:
    case U_EMR_CREATEPEN: case U_EMR_CREATEBRUSHINDIRECT: case U_EMR_DELETEOBJECT: case U_EMR_ELLIPSE:
    case U_EMR_RECTANGLE: case U_EMR_ROUNDRECT: case U_EMR_ARC: case U_EMR_CHORD: case U_EMR_PIE:
    case U_EMR_LINETO: case U_EMR_ARCTO: case U_EMR_EXTSELECTCLIPRGN: case U_EMR_BITBLT: case U_EMR_STRETCHBLT:
    case U_EMR_SETDIBITSTODEVICE: case U_EMR_STRETCHDIBITS: case U_EMR_EXTCREATEFONTINDIRECTW:
    case U_EMR_EXTTEXTOUTA: case U_EMR_EXTTEXTOUTW: case U_EMR_POLYBEZIER16: case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16: case U_EMR_POLYBEZIERTO16: case U_EMR_POLYLINETO16: case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16: case U_EMR_CREATEMONOBRUSH: case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_EXTCREATEPEN: case U_EMR_BEGINPATH: case U_EMR_ENDPATH: case U_EMR_CLOSEFIGURE:
    case U_EMR_FILLPATH: case U_EMR_STROKEANDFILLPATH: case U_EMR_STROKEPATH: case U_EMR_SELECTCLIPPATH:
    case U_EMR_ABORTPATH:
        return true;
    default:
        return false;
    }
    // clang-format on
}

constexpr std::size_t kTextAt = offsetof(U_EMREXTTEXTOUTW, emrtext);

// libEMF writes text without the character spacing array (its offset is 0),
// which libuemf's check refuses; the player never reads that array, and
// playText checks the string itself.
bool isTextWithoutSpacing(std::uint32_t type, const RecordBytes& record)
{
    if (type != U_EMR_EXTTEXTOUTA && type != U_EMR_EXTTEXTOUTW)
        return false;
    const auto text = record.slice(kTextAt, record.size() - kTextAt).as<U_EMRTEXT>();
    const std::size_t spacingOffsetAt =
        kTextAt + sizeof(U_EMRTEXT) + (text.fOptions & U_ETO_NO_RECT ? 0 : sizeof(U_RECTL));
    return record.holds(spacingOffsetAt, 1, sizeof(std::uint32_t)) && record.read<std::uint32_t>(spacingOffsetAt) == 0;
}

// Turns EMF records into player calls.
class EmfDecoder {
public:
    explicit EmfDecoder(GdiPlayer& player) : player_(player) {}

    // Plays one record; false at the end-of-file record.
    bool play(const RecordBytes& record)
    {
        const auto type = record.read<std::uint32_t>(offsetof(U_EMR, iType));
        // libuemf's own check of counts and offsets inside the record; a record
        // that fails it is skipped. Records not played are not examined at all.
        if (!isPlayed(type) || !(U_emf_record_safe(record.data()) || isTextWithoutSpacing(type, record)))
            return true;
        if (type == U_EMR_EOF)
            return false;
        playShapes(type, record) || playState(type, record) || playObjects(type, record) ||
            playTextAndBitmaps(type, record);
        return true;
    }

private:
    bool playShapes(std::uint32_t type, const RecordBytes& record);
    bool playState(std::uint32_t type, const RecordBytes& record);
    bool playObjects(std::uint32_t type, const RecordBytes& record);
    bool playTextAndBitmaps(std::uint32_t type, const RecordBytes& record);
    void playText(const RecordBytes& record, bool wide);
    void playBitmap(const RecordBytes& record, const QRectF& destination, QRectF source, std::uint32_t offBmi,
                    std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits, std::uint32_t rasterOperation);
    // The two records that stretch a rectangle of a bitmap over another carry
    // the same fields.
    template <class Stretch>
    void playStretchedBitmap(const RecordBytes& record, const Stretch& blit)
    {
        playBitmap(record, QRectF(pointOf(blit.Dest), extentOf(blit.cDest)),
                   QRectF(pointOf(blit.Src), extentOf(blit.cSrc)), blit.offBmiSrc, blit.cbBmiSrc, blit.offBitsSrc,
                   blit.cbBitsSrc, blit.dwRop);
    }
    void playClipRegion(const RecordBytes& record);

    GdiPlayer& player_;
};

template <class Coordinate>
QPolygonF polyPoints(const RecordBytes& record)
{
    constexpr std::size_t countAt = offsetof(U_EMRPOLYLINE, cptl);
    return readPoints<Coordinate>(record, countAt + 4, record.read<std::uint32_t>(countAt));
}

template <class Coordinate>
QList<QPolygonF> polyPolygons(const RecordBytes& record)
{
    const auto polygons = record.read<std::uint32_t>(offsetof(U_EMRPOLYPOLYLINE, nPolys));
    constexpr std::uint64_t countsAt = offsetof(U_EMRPOLYPOLYLINE, aPolyCounts);
    return readPolygons<Coordinate, std::uint32_t>(record, countsAt, polygons, countsAt + 4ull * polygons);
}

bool EmfDecoder::playShapes(std::uint32_t type, const RecordBytes& record)
{
    switch (type) {
    case U_EMR_POLYBEZIER: player_.polyBezier(polyPoints<std::int32_t>(record)); break;
    case U_EMR_POLYGON: player_.polygon(polyPoints<std::int32_t>(record)); break;
    case U_EMR_POLYLINE: player_.polyline(polyPoints<std::int32_t>(record)); break;
    case U_EMR_POLYBEZIERTO: player_.polyBezierTo(polyPoints<std::int32_t>(record)); break;
    case U_EMR_POLYLINETO: player_.polylineTo(polyPoints<std::int32_t>(record)); break;
    case U_EMR_POLYPOLYLINE: player_.polyPolyline(polyPolygons<std::int32_t>(record)); break;
    case U_EMR_POLYPOLYGON: player_.polyPolygon(polyPolygons<std::int32_t>(record)); break;
    case U_EMR_POLYBEZIER16: player_.polyBezier(polyPoints<std::int16_t>(record)); break;
    case U_EMR_POLYGON16: player_.polygon(polyPoints<std::int16_t>(record)); break;
    case U_EMR_POLYLINE16: player_.polyline(polyPoints<std::int16_t>(record)); break;
    case U_EMR_POLYBEZIERTO16: player_.polyBezierTo(polyPoints<std::int16_t>(record)); break;
    case U_EMR_POLYLINETO16: player_.polylineTo(polyPoints<std::int16_t>(record)); break;
    case U_EMR_POLYPOLYLINE16: player_.polyPolyline(polyPolygons<std::int16_t>(record)); break;
    case U_EMR_POLYPOLYGON16: player_.polyPolygon(polyPolygons<std::int16_t>(record)); break;
    case U_EMR_LINETO: player_.lineTo(pointOf(record.as<U_EMRLINETO>().ptl)); break;
    case U_EMR_MOVETOEX: player_.moveTo(pointOf(record.as<U_EMRMOVETOEX>().ptl)); break;
    case U_EMR_SETPIXELV: {
        const auto pixel = record.as<U_EMRSETPIXELV>();
        player_.setPixel(pointOf(pixel.ptlPixel), colourOf(pixel.crColor));
        break;
    }
    case U_EMR_RECTANGLE: player_.rectangle(boxOf(record.as<U_EMRRECTANGLE>().rclBox)); break;
    case U_EMR_ELLIPSE: player_.ellipse(boxOf(record.as<U_EMRELLIPSE>().rclBox)); break;
    case U_EMR_ROUNDRECT: {
        const auto round = record.as<U_EMRROUNDRECT>();
        player_.roundRect(boxOf(round.rclBox), sizeOf(round.szlCorner));
        break;
    }
    case U_EMR_ARC:
    case U_EMR_ARCTO:
    case U_EMR_CHORD:
    case U_EMR_PIE: {
        const auto arc = record.as<U_EMRARC>();
        const ArcShape shape = type == U_EMR_CHORD ? ArcShape::Chord
                               : type == U_EMR_PIE ? ArcShape::Pie
                                                   : ArcShape::Open;
        player_.arc(boxOf(arc.rclBox), pointOf(arc.ptlStart), pointOf(arc.ptlEnd), shape);
        break;
    }
    default: return false;
    }
    return true;
}

bool EmfDecoder::playState(std::uint32_t type, const RecordBytes& record)
{
    const auto value = record.read<std::uint32_t>(sizeof(U_EMR));
    switch (type) {
    case U_EMR_SETWINDOWEXTEX: player_.setWindowExtent(sizeOf(record.as<U_EMRSETWINDOWEXTEX>().szlExtent)); break;
    case U_EMR_SETWINDOWORGEX: player_.setWindowOrigin(pointOf(record.as<U_EMRSETWINDOWORGEX>().ptlOrigin)); break;
    case U_EMR_SETVIEWPORTEXTEX: player_.setViewportExtent(sizeOf(record.as<U_EMRSETVIEWPORTEXTEX>().szlExtent)); break;
    case U_EMR_SETVIEWPORTORGEX:
        player_.setViewportOrigin(pointOf(record.as<U_EMRSETVIEWPORTORGEX>().ptlOrigin));
        break;
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX: {
        const auto scale = record.as<U_EMRSCALEVIEWPORTEXTEX>();
        if (type == U_EMR_SCALEVIEWPORTEXTEX)
            player_.scaleViewportExtent(scale.xNum, scale.xDenom, scale.yNum, scale.yDenom);
        else
            player_.scaleWindowExtent(scale.xNum, scale.xDenom, scale.yNum, scale.yDenom);
        break;
    }
    case U_EMR_SETMAPMODE: player_.setMapMode(static_cast<int>(value)); break;
    case U_EMR_SETBKMODE: player_.setBackgroundMode(static_cast<int>(value)); break;
    case U_EMR_SETPOLYFILLMODE: player_.setPolyFillMode(static_cast<int>(value)); break;
    case U_EMR_SETTEXTALIGN: player_.setTextAlign(value); break;
    case U_EMR_SETTEXTCOLOR: player_.setTextColour(colourOf(record.as<U_EMRSETTEXTCOLOR>().crColor)); break;
    case U_EMR_SETBKCOLOR: player_.setBackgroundColour(colourOf(record.as<U_EMRSETBKCOLOR>().crColor)); break;
    case U_EMR_SAVEDC: player_.saveState(); break;
    case U_EMR_RESTOREDC: player_.restoreState(record.as<U_EMRRESTOREDC>().iRelative); break;
    case U_EMR_OFFSETCLIPRGN: player_.offsetClip(pointOf(record.as<U_EMROFFSETCLIPRGN>().ptlOffset)); break;
    case U_EMR_INTERSECTCLIPRECT: player_.intersectClipRect(boxOf(record.as<U_EMRINTERSECTCLIPRECT>().rclClip)); break;
    case U_EMR_EXCLUDECLIPRECT: player_.excludeClipRect(boxOf(record.as<U_EMREXCLUDECLIPRECT>().rclClip)); break;
    case U_EMR_EXTSELECTCLIPRGN: playClipRegion(record); break;
    case U_EMR_BEGINPATH: player_.beginPath(); break;
    case U_EMR_ENDPATH: player_.endPath(); break;
    case U_EMR_CLOSEFIGURE: player_.closeFigure(); break;
    case U_EMR_ABORTPATH: player_.abortPath(); break;
    case U_EMR_FILLPATH: player_.drawPath(false, true); break;
    case U_EMR_STROKEANDFILLPATH: player_.drawPath(true, true); break;
    case U_EMR_STROKEPATH: player_.drawPath(true, false); break;
    case U_EMR_SELECTCLIPPATH: player_.clipToPath(); break;
    default: return false;
    }
    return true;
}

void EmfDecoder::playClipRegion(const RecordBytes& record)
{
    const auto clip = record.as<U_EMREXTSELECTCLIPRGN>();
    if (clip.iMode != U_RGN_COPY)
        return;
    if (clip.cbRgnData == 0) {
        player_.resetClip();
        return;
    }
    const RecordBytes region = record.slice(offsetof(U_EMREXTSELECTCLIPRGN, RgnData), clip.cbRgnData);
    const auto header = region.as<U_RGNDATAHEADER>();
    if (!region.holds(sizeof(U_RGNDATAHEADER), header.nCount, sizeof(U_RECTL)))
        return;
    std::vector<QRectF> rectangles;
    for (std::uint64_t i = 0; i < header.nCount && i < kMaxPointsPerCall; ++i)
        rectangles.push_back(
            boxOf(region.slice(sizeof(U_RGNDATAHEADER) + i * sizeof(U_RECTL), sizeof(U_RECTL)).as<U_RECTL>()));
    player_.selectClipRectangles(rectangles);
}

bool EmfDecoder::playObjects(std::uint32_t type, const RecordBytes& record)
{
    switch (type) {
    case U_EMR_SELECTOBJECT: {
        const std::uint32_t index = record.as<U_EMRSELECTOBJECT>().ihObject;
        if (index & kStockObjectFlag)
            player_.selectStockObject(index & ~kStockObjectFlag);
        else
            player_.selectObject(index);
        break;
    }
    case U_EMR_DELETEOBJECT: player_.deleteObject(record.as<U_EMRDELETEOBJECT>().ihObject); break;
    case U_EMR_CREATEPEN: {
        const auto pen = record.as<U_EMRCREATEPEN>();
        player_.createObject(pen.ihPen, LogicalPen{pen.lopn.lopnStyle, static_cast<double>(pen.lopn.lopnWidth.x),
                                                   colourOf(pen.lopn.lopnColor)});
        break;
    }
    case U_EMR_EXTCREATEPEN: {
        const auto pen = record.as<U_EMREXTCREATEPEN>();
        const bool geometric = (pen.elp.elpPenStyle & U_PS_TYPE_MASK) == U_PS_GEOMETRIC;
        const std::uint32_t style = pen.elp.elpBrushStyle == U_BS_NULL ? std::uint32_t{U_PS_NULL} : pen.elp.elpPenStyle;
        player_.createObject(pen.ihPen, LogicalPen{style, geometric ? static_cast<double>(pen.elp.elpWidth) : 0.0,
                                                   colourOf(pen.elp.elpColor)});
        break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
        const auto brush = record.as<U_EMRCREATEBRUSHINDIRECT>();
        player_.createObject(brush.ihBrush,
                             LogicalBrush{brush.lb.lbStyle, colourOf(brush.lb.lbColor), brush.lb.lbHatch, {}});
        break;
    }
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT: {
        const auto brush = record.as<U_EMRCREATEDIBPATTERNBRUSHPT>();
        const toolkit::Bitmap pattern =
            decodeDib(record.slice(brush.offBmi, brush.cbBmi), record.slice(brush.offBits, brush.cbBits));
        player_.createObject(brush.ihBrush,
                             LogicalBrush{U_BS_DIBPATTERNPT, toolkit::clBlack, 0, pattern.image().copy()});
        break;
    }
    case U_EMR_EXTCREATEFONTINDIRECTW: {
        const auto font = record.as<U_EMREXTCREATEFONTINDIRECTW>();
        const U_LOGFONT& logical = font.elfw.elfLogFont;
        QString face = QString::fromUtf16(reinterpret_cast<const char16_t*>(logical.lfFaceName), U_LF_FACESIZE);
        face.truncate(face.indexOf(QChar(0)) < 0 ? face.size() : face.indexOf(QChar(0)));
        player_.createObject(font.ihFont,
                             LogicalFont{face, static_cast<double>(logical.lfHeight), logical.lfWeight,
                                         logical.lfItalic != 0, logical.lfUnderline != 0, logical.lfStrikeOut != 0,
                                         static_cast<double>(logical.lfEscapement), logical.lfCharSet});
        break;
    }
    default: return false;
    }
    return true;
}

bool EmfDecoder::playTextAndBitmaps(std::uint32_t type, const RecordBytes& record)
{
    switch (type) {
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW: playText(record, type == U_EMR_EXTTEXTOUTW); break;
    case U_EMR_BITBLT: {
        const auto blit = record.as<U_EMRBITBLT>();
        const QRectF destination(pointOf(blit.Dest), extentOf(blit.cDest));
        playBitmap(record, destination, QRectF(pointOf(blit.Src), destination.size()), blit.offBmiSrc, blit.cbBmiSrc,
                   blit.offBitsSrc, blit.cbBitsSrc, blit.dwRop);
        break;
    }
    case U_EMR_STRETCHBLT: playStretchedBitmap(record, record.as<U_EMRSTRETCHBLT>()); break;
    case U_EMR_STRETCHDIBITS: playStretchedBitmap(record, record.as<U_EMRSTRETCHDIBITS>()); break;
    case U_EMR_SETDIBITSTODEVICE: {
        const auto blit = record.as<U_EMRSETDIBITSTODEVICE>();
        const QSizeF size = extentOf(blit.cSrc);
        playBitmap(record, QRectF(pointOf(blit.Dest), size), QRectF(pointOf(blit.Src), size), blit.offBmiSrc,
                   blit.cbBmiSrc, blit.offBitsSrc, blit.cbBitsSrc, U_SRCCOPY);
        break;
    }
    default: return false;
    }
    return true;
}

void EmfDecoder::playBitmap(const RecordBytes& record, const QRectF& destination, QRectF source, std::uint32_t offBmi,
                            std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits,
                            std::uint32_t rasterOperation)
{
    if (cbBmi == 0) {
        player_.patternFill(destination, rasterOperation);
        return;
    }
    const RecordBytes info = record.slice(offBmi, cbBmi);
    const toolkit::Bitmap bitmap = decodeDib(info, record.slice(offBits, cbBits));
    if (bitmap.isEmpty())
        return;
    // The source rectangle of a bottom-up bitmap counts its rows from the bottom.
    if (dibRowsRunBottomUp(info))
        source.moveTop(bitmap.height() - source.top() - source.height());
    player_.stretchImage(destination, source, bitmap.image());
}

void EmfDecoder::playText(const RecordBytes& record, bool wide)
{
    const auto text = record.slice(kTextAt, record.size() - kTextAt).as<U_EMRTEXT>();
    const std::uint64_t characterBytes = wide ? 2 : 1;
    if (!record.holds(text.offString, text.nChars, characterBytes))
        return;
    const char* characters = record.data() + text.offString;
    const auto length = static_cast<qsizetype>(std::min<std::uint64_t>(text.nChars, 1u << 16));
    const QString string = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(characters), length)
                                : player_.decodeText(QByteArray(characters, length));
    std::optional<TextBox> box;
    if (!(text.fOptions & U_ETO_NO_RECT)) {
        const auto rectangle = record.slice(kTextAt + sizeof(U_EMRTEXT), sizeof(U_RECTL)).as<U_RECTL>();
        box = TextBox{boxOf(rectangle), (text.fOptions & U_ETO_OPAQUE) != 0, (text.fOptions & U_ETO_CLIPPED) != 0};
    }
    player_.text(pointOf(text.ptlReference), string, box);
}

}  // namespace

toolkit::Bitmap renderEnhancedMetafile(const QByteArray& bytes) { return renderEnhancedMetafile(bytes, PlayBudget{}); }

void checkEnhancedMetafileHeader(const QByteArray& head)
{
    const PaddedBytes file(head);
    if (emfRecordAt(file, 0))
        readEmfFrame(file);
}

toolkit::Bitmap renderEnhancedMetafile(const QByteArray& bytes, const PlayBudget& budget)
{
    const PaddedBytes file(bytes);
    return playRecords<EmfDecoder>(file, readEmfFrame(file), emfRecordAt, QStringLiteral("Расширенный метафайл"), budget);
}

}  // namespace pictures::metafile
