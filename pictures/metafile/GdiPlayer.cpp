#include "GdiPlayer.h"

#include "RecordBytes.h"
#include "toolkit/input/PictureLimits.h"

#include <uemf.h>

#include <QFontMetricsF>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>

namespace pictures::metafile {

namespace {

// Picture coordinates are clamped to this far around the picture: Qt's
// rasteriser and dash stroker stay fast and exact within it, and nothing a
// picture shows lies further out.
constexpr double kCoordinateLimit = 4.0 * toolkit::input::kLargestSide;
constexpr double kMaxPenPixels = 1024;
constexpr double kMaxFontPixels = 1024;
constexpr double kDefaultFontPixels = 16;
// A positive font height is the cell (ascent plus descent); the designs' fonts
// have their em at about this share of the cell.
constexpr double kEmPerCell = 0.89;
constexpr int kMaxTextCharacters = 1024;
// Qt's rasteriser spends time in proportion to the pixels a stroke covers and
// to the scan lines a fill's edges cross. One drawing call that would cost
// more than this (a second or so) is left out; a real page's largest calls
// cost a few hundred thousand.
constexpr double kMaxCallWork = 32.0 * 1024 * 1024;
constexpr std::size_t kMaxClipRectangles = 4096;

bool isAffordable(double work) { return work <= kMaxCallWork; }

constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;
constexpr std::uint32_t kPatternCopy = 0x00F00021;

QColor qtColour(toolkit::TColor colour)
{
    return QColor(toolkit::redOf(colour), toolkit::greenOf(colour), toolkit::blueOf(colour));
}

double clampCoordinate(double value) { return std::clamp(value, -kCoordinateLimit, kCoordinateLimit); }

// The designs name Windows fonts; the workbench ships their metric twins. The
// application substitutes Times New Roman and MS Sans Serif, metafiles name
// Arial and Courier New as well.
void substituteWindowsFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    });
}

Qt::PenStyle qtDashes(std::uint32_t style)
{
    switch (style & U_PS_STYLE_MASK) {
    case U_PS_DASH: return Qt::DashLine;
    case U_PS_DOT:
    case U_PS_ALTERNATE: return Qt::DotLine;
    case U_PS_DASHDOT: return Qt::DashDotLine;
    case U_PS_DASHDOTDOT: return Qt::DashDotDotLine;
    case U_PS_NULL: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::PenCapStyle qtCap(std::uint32_t style)
{
    switch (style & U_PS_ENDCAP_MASK) {
    case U_PS_ENDCAP_SQUARE: return Qt::SquareCap;
    case U_PS_ENDCAP_FLAT: return Qt::FlatCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle qtJoin(std::uint32_t style)
{
    switch (style & U_PS_JOIN_MASK) {
    case U_PS_JOIN_BEVEL: return Qt::BevelJoin;
    case U_PS_JOIN_MITER: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

Qt::BrushStyle qtHatch(std::uint32_t hatch)
{
    switch (hatch) {
    case U_HS_HORIZONTAL: return Qt::HorPattern;
    case U_HS_VERTICAL: return Qt::VerPattern;
    case U_HS_FDIAGONAL: return Qt::FDiagPattern;
    case U_HS_BDIAGONAL: return Qt::BDiagPattern;
    case U_HS_CROSS: return Qt::CrossPattern;
    case U_HS_DIAGCROSS: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// The Windows code page of a font's character set. The designs were drawn on
// Russian Windows, where the default character set means code page 1251.
const char* codePageOf(std::uint8_t charset)
{
    switch (charset) {
    case 0: return "windows-1252";    // ANSI_CHARSET
    case 161: return "windows-1253";  // GREEK_CHARSET
    case 162: return "windows-1254";  // TURKISH_CHARSET
    case 186: return "windows-1257";  // BALTIC_CHARSET
    case 238: return "windows-1250";  // EASTEUROPE_CHARSET
    case 255: return "IBM866";        // OEM_CHARSET
    default: return "windows-1251";   // DEFAULT_CHARSET, RUSSIAN_CHARSET and the rest
    }
}

LogicalBrush solidBrush(toolkit::TColor colour) { return LogicalBrush{U_BS_SOLID, colour, 0, {}}; }

// The angle ellipse parameter of the point where the line from the box's
// centre towards a point meets the ellipse, as QPainterPath::arcTo takes it.
double ellipseAngle(const QRectF& box, QPointF towards)
{
    const QPointF offset = towards - box.center();
    const double degrees = std::atan2(-offset.y() / box.height(), offset.x() / box.width()) * 180.0 / M_PI;
    return std::isfinite(degrees) ? degrees : 0.0;
}

}  // namespace

GdiPlayer::GdiPlayer(QPainter& painter, const DeviceSpace& device, std::size_t objectCapacity)
    : painter_(painter), device_(device), objects_(std::min(objectCapacity, kMaxObjects))
{
    substituteWindowsFonts();
    state_.windowOrigin = state_.viewportOrigin = device.defaultOrigin;
    state_.windowExtent = state_.viewportExtent = device.defaultExtent;
    state_.pen = LogicalPen{U_PS_SOLID, 0, toolkit::clBlack};
    state_.brush = solidBrush(toolkit::clWhite);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

// ---- the object table -------------------------------------------------------

void GdiPlayer::createObject(std::size_t index, GdiObject object)
{
    if (index >= kMaxObjects)
        return;
    // Some writers declare fewer objects than they number; the table grows.
    if (index >= objects_.size())
        objects_.resize(index + 1);
    objects_[index] = std::move(object);
}

void GdiPlayer::createObjectInFreeSlot(GdiObject object)
{
    auto isFree = [](const GdiObject& slot) { return std::holds_alternative<std::monostate>(slot); };
    const auto slot =
        std::find_if(objects_.begin() + static_cast<std::ptrdiff_t>(std::min(firstFreeSlot_, objects_.size())),
                     objects_.end(), isFree);
    if (slot != objects_.end()) {
        *slot = std::move(object);
        firstFreeSlot_ = static_cast<std::size_t>(slot - objects_.begin()) + 1;
    } else if (objects_.size() < kMaxObjects) {
        // Some writers declare fewer objects than they create; the table grows.
        objects_.push_back(std::move(object));
        firstFreeSlot_ = objects_.size();
    }
}

void GdiPlayer::selectObject(std::size_t index)
{
    if (index >= objects_.size())
        return;
    std::visit(
        [this](const auto& object) {
            using Object = std::decay_t<decltype(object)>;
            if constexpr (std::is_same_v<Object, LogicalPen>)
                state_.pen = object;
            else if constexpr (std::is_same_v<Object, LogicalBrush>)
                state_.brush = object;
            else if constexpr (std::is_same_v<Object, LogicalFont>)
                state_.font = object;
        },
        objects_[index]);
}

void GdiPlayer::selectStockObject(std::uint32_t stockIndex)
{
    switch (stockIndex) {
    case 0: state_.brush = solidBrush(toolkit::clWhite); break;
    case 1: state_.brush = solidBrush(toolkit::rgb(0xC0, 0xC0, 0xC0)); break;
    case 2: state_.brush = solidBrush(toolkit::rgb(0x80, 0x80, 0x80)); break;
    case 3: state_.brush = solidBrush(toolkit::rgb(0x40, 0x40, 0x40)); break;
    case 4: state_.brush = solidBrush(toolkit::clBlack); break;
    case 5: state_.brush = LogicalBrush{U_BS_NULL, toolkit::clWhite, 0, {}}; break;
    case 6: state_.pen = LogicalPen{U_PS_SOLID, 0, toolkit::clWhite}; break;
    case 7: state_.pen = LogicalPen{U_PS_SOLID, 0, toolkit::clBlack}; break;
    case 8: state_.pen = LogicalPen{U_PS_NULL, 0, toolkit::clBlack}; break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17: state_.font = LogicalFont{}; break;
    default: break;
    }
}

void GdiPlayer::deleteObject(std::size_t index)
{
    if (index >= objects_.size())
        return;
    objects_[index] = std::monostate{};
    firstFreeSlot_ = std::min(firstFreeSlot_, index);
}

// ---- mapping ----------------------------------------------------------------

void GdiPlayer::setMapMode(int mode)
{
    if (mode >= U_MM_TEXT && mode <= U_MM_ANISOTROPIC) {
        state_.mapMode = mode;
        mappingChanged();
    }
}

void GdiPlayer::setWindowOrigin(QPointF origin)
{
    state_.windowOrigin = origin;
    mappingChanged();
}

void GdiPlayer::setWindowExtent(QSizeF extent)
{
    if (extent.width() != 0 && extent.height() != 0) {
        state_.windowExtent = extent;
        mappingChanged();
    }
}

void GdiPlayer::setViewportOrigin(QPointF origin)
{
    state_.viewportOrigin = origin;
    mappingChanged();
}

void GdiPlayer::setViewportExtent(QSizeF extent)
{
    if (extent.width() != 0 && extent.height() != 0) {
        state_.viewportExtent = extent;
        mappingChanged();
    }
}

void GdiPlayer::offsetWindowOrigin(QPointF offset) { setWindowOrigin(state_.windowOrigin + offset); }

void GdiPlayer::offsetViewportOrigin(QPointF offset) { setViewportOrigin(state_.viewportOrigin + offset); }

void GdiPlayer::scaleWindowExtent(double xNumerator, double xDenominator, double yNumerator, double yDenominator)
{
    if (xDenominator != 0 && yDenominator != 0)
        setWindowExtent(QSizeF(state_.windowExtent.width() * xNumerator / xDenominator,
                               state_.windowExtent.height() * yNumerator / yDenominator));
}

void GdiPlayer::scaleViewportExtent(double xNumerator, double xDenominator, double yNumerator, double yDenominator)
{
    if (xDenominator != 0 && yDenominator != 0)
        setViewportExtent(QSizeF(state_.viewportExtent.width() * xNumerator / xDenominator,
                                 state_.viewportExtent.height() * yNumerator / yDenominator));
}

QSizeF GdiPlayer::deviceUnitsPerLogicalUnit() const
{
    auto metric = [this](double millimetresPerUnit) {
        return QSizeF(millimetresPerUnit * device_.unitsPerMillimetre.width(),
                      -millimetresPerUnit * device_.unitsPerMillimetre.height());
    };
    switch (state_.mapMode) {
    case U_MM_LOMETRIC: return metric(0.1);
    case U_MM_HIMETRIC: return metric(0.01);
    case U_MM_LOENGLISH: return metric(0.254);
    case U_MM_HIENGLISH: return metric(0.0254);
    case U_MM_TWIPS: return metric(25.4 / 1440);
    case U_MM_ISOTROPIC:
    case U_MM_ANISOTROPIC: {
        double x = state_.viewportExtent.width() / state_.windowExtent.width();
        double y = state_.viewportExtent.height() / state_.windowExtent.height();
        if (state_.mapMode == U_MM_ISOTROPIC) {
            const double common = std::min(std::abs(x), std::abs(y));
            x = std::copysign(common, x);
            y = std::copysign(common, y);
        }
        return QSizeF(x, y);
    }
    default: return QSizeF(1, 1);
    }
}

const QTransform& GdiPlayer::logicalToPicture()
{
    if (!mappingValid_) {
        const QSizeF scale = deviceUnitsPerLogicalUnit();
        const QTransform logicalToDevice(scale.width(), 0, 0, scale.height(),
                                         state_.viewportOrigin.x() - state_.windowOrigin.x() * scale.width(),
                                         state_.viewportOrigin.y() - state_.windowOrigin.y() * scale.height());
        logicalToPicture_ = logicalToDevice * device_.toPicture;
        mappingValid_ = true;
    }
    return logicalToPicture_;
}

QPointF GdiPlayer::toPicture(QPointF logical)
{
    const QPointF mapped = logicalToPicture().map(logical);
    return QPointF(clampCoordinate(mapped.x()), clampCoordinate(mapped.y()));
}

QPolygonF GdiPlayer::toPicture(const QPolygonF& logical)
{
    QPolygonF mapped;
    mapped.reserve(logical.size());
    for (const QPointF& point : logical)
        mapped.append(toPicture(point));
    return mapped;
}

QRectF GdiPlayer::toPicture(const QRectF& logical)
{
    return QRectF(toPicture(logical.topLeft()), toPicture(logical.bottomRight()));
}

// ---- pens, brushes and fonts in picture pixels -----------------------------

QPen GdiPlayer::pictureCurrentPen()
{
    const LogicalPen& logical = state_.pen;
    const Qt::PenStyle dashes = qtDashes(logical.style);
    if (dashes == Qt::NoPen)
        return Qt::NoPen;
    QPen pen(qtColour(logical.colour));
    pen.setStyle(dashes);
    const double width = std::min(logical.width * std::abs(logicalToPicture().m11()), kMaxPenPixels);
    if (width > 1.5) {
        pen.setWidthF(width);
        pen.setCapStyle(qtCap(logical.style));
        pen.setJoinStyle(qtJoin(logical.style));
    } else {
        pen.setWidth(0);  // one pixel, whatever the mapping
    }
    return pen;
}

QBrush GdiPlayer::pictureCurrentBrush() const
{
    const LogicalBrush& logical = state_.brush;
    switch (logical.style) {
    case U_BS_NULL: return Qt::NoBrush;
    case U_BS_HATCHED: return QBrush(qtColour(logical.colour), qtHatch(logical.hatch));
    case U_BS_PATTERN:
    case U_BS_DIBPATTERN:
    case U_BS_DIBPATTERNPT:
        // A pattern that could not be decoded paints nothing rather than a guess.
        return logical.pattern.isNull() ? QBrush(Qt::NoBrush) : QBrush(logical.pattern);
    default: return QBrush(qtColour(logical.colour));
    }
}

QFont GdiPlayer::pictureCurrentFont()
{
    const LogicalFont& logical = state_.font;
    const double scale = std::abs(logicalToPicture().m22());
    double pixels = kDefaultFontPixels;
    if (logical.height < 0)
        pixels = -logical.height * scale;
    else if (logical.height > 0)
        pixels = logical.height * scale * kEmPerCell;
    QFont font;
    if (!logical.face.isEmpty())
        font.setFamily(logical.face);
    font.setPixelSize(static_cast<int>(std::lround(std::clamp(pixels, 1.0, kMaxFontPixels))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(logical.weight > 0 ? logical.weight : 400, 1, 1000)));
    font.setItalic(logical.italic);
    font.setUnderline(logical.underline);
    font.setStrikeOut(logical.strikeOut);
    return font;
}

void GdiPlayer::applyClip()
{
    if (!clipDirty_)
        return;
    if (state_.clip)
        painter_.setClipRegion(*state_.clip);
    else
        painter_.setClipping(false);
    clipDirty_ = false;
}

void GdiPlayer::preparePainter(bool fill)
{
    applyClip();
    painter_.setPen(pictureCurrentPen());
    painter_.setBrush(fill ? pictureCurrentBrush() : QBrush(Qt::NoBrush));
    // Hatched brushes and styled pens show the background colour between their
    // strokes when the background mode is opaque.
    painter_.setBackgroundMode(state_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(QBrush(qtColour(state_.backgroundColour)));
}

// ---- saved states and clipping ---------------------------------------------

void GdiPlayer::saveState()
{
    if (saved_.size() < kMaxSavedStates)
        saved_.push_back(state_);
}

void GdiPlayer::restoreState(int which)
{
    const long long index =
        which < 0 ? static_cast<long long>(saved_.size()) + which : static_cast<long long>(which) - 1;
    if (index < 0 || index >= static_cast<long long>(saved_.size()))
        return;
    state_ = saved_[static_cast<std::size_t>(index)];
    saved_.resize(static_cast<std::size_t>(index));
    mappingChanged();
    clipDirty_ = true;
}

QRegion GdiPlayer::pictureRegion(const QRectF& pictureRectangle) const
{
    return QRegion(pictureRectangle.normalized().toAlignedRect());
}

void GdiPlayer::intersectClipRect(const QRectF& rectangle)
{
    const QRegion area = pictureRegion(toPicture(rectangle));
    state_.clip = state_.clip ? *state_.clip & area : area;
    clipDirty_ = true;
}

void GdiPlayer::excludeClipRect(const QRectF& rectangle)
{
    const QRegion whole(QRect(QPoint(0, 0), QSize(painter_.device()->width(), painter_.device()->height())));
    state_.clip = state_.clip.value_or(whole) - pictureRegion(toPicture(rectangle));
    clipDirty_ = true;
}

void GdiPlayer::offsetClip(QPointF offset)
{
    if (!state_.clip)
        return;
    const QPointF shift = toPicture(offset) - toPicture(QPointF(0, 0));
    state_.clip->translate(shift.toPoint());
    clipDirty_ = true;
}

void GdiPlayer::resetClip()
{
    state_.clip.reset();
    clipDirty_ = true;
}

void GdiPlayer::selectClipRectangles(const std::vector<QRectF>& deviceRectangles)
{
    QRegion area;
    for (std::size_t i = 0; i < std::min(deviceRectangles.size(), kMaxClipRectangles); ++i)
        area += pictureRegion(device_.toPicture.mapRect(deviceRectangles[i]));
    state_.clip = area;
    clipDirty_ = true;
}

// ---- paths ------------------------------------------------------------------

void GdiPlayer::beginPath()
{
    path_.emplace();
    path_->moveTo(toPicture(state_.position));
    pathOpen_ = true;
}

void GdiPlayer::closeFigure()
{
    if (pathOpen_)
        path_->closeSubpath();
}

void GdiPlayer::abortPath()
{
    path_.reset();
    pathOpen_ = false;
}

bool GdiPlayer::addedToPath(const QPainterPath& figure)
{
    if (!pathOpen_)
        return false;
    if (path_->elementCount() + figure.elementCount() <= static_cast<int>(kMaxPointsPerCall))
        path_->addPath(figure);
    return true;
}

void GdiPlayer::drawPath(bool stroke, bool fill)
{
    if (!path_ || pathOpen_)
        return;
    QPainterPath figure = std::move(*path_);
    path_.reset();
    figure.setFillRule(state_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    const double length = figure.length();
    const double work = (stroke ? length * std::max(1.0, pictureCurrentPen().widthF()) : 0) + (fill ? length : 0);
    if (!isAffordable(work))
        return;
    preparePainter(fill);
    if (!stroke)
        painter_.setPen(Qt::NoPen);
    painter_.drawPath(figure);
}

void GdiPlayer::clipToPath()
{
    if (!path_ || pathOpen_)
        return;
    const QPolygon outline = path_->toFillPolygon().toPolygon();
    path_.reset();
    const QRegion area(outline, state_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    state_.clip = state_.clip ? *state_.clip & area : area;
    clipDirty_ = true;
}

// ---- drawing ----------------------------------------------------------------

void GdiPlayer::moveTo(QPointF point)
{
    state_.position = point;
    if (pathOpen_)
        path_->moveTo(toPicture(point));
}

double GdiPlayer::strokeWork(const QPolygonF& picturePoints, bool closed)
{
    if (qtDashes(state_.pen.style) == Qt::NoPen)
        return 0;
    double length = 0;
    for (qsizetype i = 1; i < picturePoints.size(); ++i)
        length += QLineF(picturePoints[i - 1], picturePoints[i]).length();
    if (closed && picturePoints.size() > 2)
        length += QLineF(picturePoints.last(), picturePoints.first()).length();
    return length * std::max(1.0, pictureCurrentPen().widthF());
}

double GdiPlayer::outlineWork(const QRectF& pictureBox)
{
    const QPolygonF corners{pictureBox.topLeft(), pictureBox.topRight(), pictureBox.bottomRight(),
                            pictureBox.bottomLeft()};
    return strokeWork(corners, true);
}

double GdiPlayer::fillWork(const QPolygonF& picturePoints)
{
    double crossings = 0;
    for (qsizetype i = 1; i < picturePoints.size(); ++i)
        crossings += std::abs(picturePoints[i].y() - picturePoints[i - 1].y());
    return crossings;
}

void GdiPlayer::lineTo(QPointF point)
{
    const QPolygonF line{toPicture(state_.position), toPicture(point)};
    state_.position = point;
    if (pathOpen_) {
        path_->lineTo(line[1]);
        return;
    }
    if (!isAffordable(strokeWork(line, false)))
        return;
    preparePainter(false);
    painter_.drawLine(line[0], line[1]);
}

void GdiPlayer::polyline(const QPolygonF& points)
{
    if (points.size() < 2)
        return;
    const QPolygonF mapped = toPicture(points);
    QPainterPath figure;
    figure.addPolygon(mapped);
    if (addedToPath(figure) || !isAffordable(strokeWork(mapped, false)))
        return;
    preparePainter(false);
    painter_.drawPolyline(mapped);
}

void GdiPlayer::polylineTo(const QPolygonF& points)
{
    if (points.isEmpty())
        return;
    if (pathOpen_) {
        // The figure goes on from the current position.
        for (const QPointF& point : points)
            path_->lineTo(toPicture(point));
        state_.position = points.last();
        return;
    }
    QPolygonF path{state_.position};
    path += points;
    polyline(path);
    state_.position = points.last();
}

void GdiPlayer::polyBezier(const QPolygonF& points)
{
    if (points.size() < 4)
        return;
    // A Bézier curve lies within its control polygon, which bounds its cost.
    const QPolygonF mapped = toPicture(points);
    QPainterPath path(mapped.first());
    for (qsizetype i = 1; i + 2 < mapped.size(); i += 3)
        path.cubicTo(mapped[i], mapped[i + 1], mapped[i + 2]);
    if (addedToPath(path) || !isAffordable(strokeWork(mapped, false)))
        return;
    preparePainter(false);
    painter_.drawPath(path);
}

void GdiPlayer::polyBezierTo(const QPolygonF& points)
{
    if (points.size() < 3)
        return;
    if (pathOpen_) {
        for (qsizetype i = 0; i + 2 < points.size(); i += 3)
            path_->cubicTo(toPicture(points[i]), toPicture(points[i + 1]), toPicture(points[i + 2]));
        state_.position = points.last();
        return;
    }
    QPolygonF path{state_.position};
    path += points;
    polyBezier(path);
    state_.position = points.last();
}

void GdiPlayer::polygon(const QPolygonF& points)
{
    if (points.size() < 2)
        return;
    const QPolygonF mapped = toPicture(points);
    QPainterPath figure;
    figure.addPolygon(mapped);
    figure.closeSubpath();
    if (addedToPath(figure) || !isAffordable(strokeWork(mapped, true) + fillWork(mapped)))
        return;
    preparePainter(true);
    painter_.drawPolygon(mapped, state_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
}

void GdiPlayer::polyPolygon(const QList<QPolygonF>& polygons)
{
    QPainterPath path;
    path.setFillRule(state_.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    double work = 0;
    for (const QPolygonF& points : polygons) {
        if (points.size() >= 2) {
            const QPolygonF mapped = toPicture(points);
            work += strokeWork(mapped, true) + fillWork(mapped);
            path.addPolygon(mapped);
            path.closeSubpath();
        }
    }
    if (addedToPath(path) || !isAffordable(work))
        return;
    preparePainter(true);
    painter_.drawPath(path);
}

void GdiPlayer::polyPolyline(const QList<QPolygonF>& polylines)
{
    for (const QPolygonF& points : polylines)
        polyline(points);
}

void GdiPlayer::rectangle(const QRectF& box)
{
    const QRectF pictureBox = toPicture(box).normalized();
    QPainterPath figure;
    figure.addRect(pictureBox);
    if (addedToPath(figure) || !isAffordable(outlineWork(pictureBox)))
        return;
    preparePainter(true);
    painter_.drawRect(pictureBox);
}

void GdiPlayer::roundRect(const QRectF& box, QSizeF corner)
{
    const QTransform& mapping = logicalToPicture();
    const double radiusX = std::min(std::abs(corner.width() * mapping.m11()) / 2, kCoordinateLimit);
    const double radiusY = std::min(std::abs(corner.height() * mapping.m22()) / 2, kCoordinateLimit);
    const QRectF pictureBox = toPicture(box).normalized();
    QPainterPath figure;
    figure.addRoundedRect(pictureBox, radiusX, radiusY);
    if (addedToPath(figure) || !isAffordable(outlineWork(pictureBox)))
        return;
    preparePainter(true);
    painter_.drawRoundedRect(pictureBox, radiusX, radiusY);
}

void GdiPlayer::ellipse(const QRectF& box)
{
    const QRectF pictureBox = toPicture(box).normalized();
    QPainterPath figure;
    figure.addEllipse(pictureBox);
    if (addedToPath(figure) || !isAffordable(outlineWork(pictureBox)))
        return;
    preparePainter(true);
    painter_.drawEllipse(pictureBox);
}

QPainterPath GdiPlayer::arcPath(const QRectF& box, QPointF start, QPointF end, ArcShape shape)
{
    const QRectF pictureBox = toPicture(box).normalized();
    QPainterPath path;
    if (pictureBox.width() < 1 || pictureBox.height() < 1)
        return path;
    // Windows draws arcs counter-clockwise from the start radial to the end one.
    const double startAngle = ellipseAngle(pictureBox, toPicture(start));
    double sweep = ellipseAngle(pictureBox, toPicture(end)) - startAngle;
    if (sweep <= 0)
        sweep += 360;
    if (shape == ArcShape::Pie)
        path.moveTo(pictureBox.center());
    else
        path.arcMoveTo(pictureBox, startAngle);
    path.arcTo(pictureBox, startAngle, sweep);
    if (shape != ArcShape::Open)
        path.closeSubpath();
    return path;
}

void GdiPlayer::arc(const QRectF& box, QPointF start, QPointF end, ArcShape shape)
{
    const QPainterPath path = arcPath(box, start, end, shape);
    if (addedToPath(path) || !isAffordable(outlineWork(path.boundingRect())))
        return;
    preparePainter(shape != ArcShape::Open);
    painter_.drawPath(path);
}

void GdiPlayer::setPixel(QPointF point, toolkit::TColor colour)
{
    applyClip();
    painter_.fillRect(QRectF(toPicture(point), QSizeF(1, 1)), qtColour(colour));
}

void GdiPlayer::text(QPointF reference, const QString& text, const std::optional<TextBox>& box)
{
    applyClip();
    const bool updatesPosition = (state_.textAlign & U_TA_UPDATECP) != 0;
    const QPointF origin = toPicture(updatesPosition ? state_.position : reference);
    const QString shown = text.left(kMaxTextCharacters);
    const QFont font = pictureCurrentFont();
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(shown);

    painter_.save();
    if (box) {
        const QRectF area = toPicture(box->rectangle).normalized();
        if (box->opaque)
            painter_.fillRect(area, qtColour(state_.backgroundColour));
        if (box->clipped)
            painter_.setClipRect(area, Qt::IntersectClip);
    }
    painter_.translate(origin);
    painter_.rotate(-state_.font.escapement / 10.0);
    double x = 0;
    if ((state_.textAlign & U_TA_CENTER) == U_TA_CENTER)
        x = -width / 2;
    else if (state_.textAlign & U_TA_RIGHT)
        x = -width;
    double y = 0;  // the baseline
    if ((state_.textAlign & U_TA_BASELINE) == U_TA_BASELINE)
        y = 0;
    else if (state_.textAlign & U_TA_BOTTOM)
        y = -metrics.descent();
    else
        y = metrics.ascent();
    if (state_.opaqueBackground)
        painter_.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                          qtColour(state_.backgroundColour));
    painter_.setFont(font);
    painter_.setPen(qtColour(state_.textColour));
    painter_.setBackgroundMode(Qt::TransparentMode);
    painter_.drawText(QPointF(x, y), shown);
    painter_.restore();

    if (updatesPosition) {
        const double scale = logicalToPicture().m11();
        if (scale != 0)
            state_.position.rx() += width / scale;
    }
}

QString GdiPlayer::decodeText(const QByteArray& bytes) const
{
    QStringDecoder decoder(codePageOf(state_.font.charset));
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

void GdiPlayer::stretchImage(const QRectF& destination, const QRectF& source, const QImage& image)
{
    const QRectF target = toPicture(destination);
    const QRectF from = source.normalized().intersected(QRectF(image.rect()));
    if (from.isEmpty() || target.width() == 0 || target.height() == 0)
        return;
    applyClip();
    const bool mirrorX = (target.width() < 0) != (source.width() < 0);
    const bool mirrorY = (target.height() < 0) != (source.height() < 0);
    QImage part = image.copy(from.toAlignedRect());
    if (mirrorX || mirrorY)
        part = part.mirrored(mirrorX, mirrorY);
    painter_.drawImage(target.normalized(), part);
}

void GdiPlayer::patternFill(const QRectF& destination, std::uint32_t rasterOperation)
{
    applyClip();
    const QRectF target = toPicture(destination).normalized();
    switch (rasterOperation) {
    case kBlackness: painter_.fillRect(target, Qt::black); break;
    case kWhiteness: painter_.fillRect(target, Qt::white); break;
    case kPatternCopy:
        painter_.setBackgroundMode(state_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
        painter_.setBackground(QBrush(qtColour(state_.backgroundColour)));
        painter_.fillRect(target, pictureCurrentBrush());
        break;
    default: break;  // the other operations need the destination's pixels or a source
    }
}

toolkit::Bitmap playIntoPicture(QSize size, const DeviceSpace& device, std::size_t objectCapacity,
                                const std::function<void(GdiPlayer&)>& play)
{
    // Qt draws lines into 32-bit RGB many times faster than into the bitmap's
    // own format; the picture converts once at the end.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        GdiPlayer player(painter, device, objectCapacity);
        play(player);
    }
    return toolkit::Bitmap::fromImage(std::move(image));
}

}  // namespace pictures::metafile
