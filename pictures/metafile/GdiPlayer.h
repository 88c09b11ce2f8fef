#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace pictures::metafile {

// What a metafile may ask of the player at most; beyond these the player
// clamps, so a hostile file costs bounded memory.
inline constexpr std::size_t kMaxObjects = 65536;
inline constexpr std::size_t kMaxSavedStates = 1024;

// The graphic objects a metafile creates, kept in its own units.
struct LogicalPen {
    std::uint32_t style = 0;  // PS_* style, end cap, join and type bits
    double width = 0;         // logical units; 0 draws one pixel wide
    toolkit::TColor colour = toolkit::clBlack;
};

struct LogicalBrush {
    std::uint32_t style = 0;  // BS_*
    toolkit::TColor colour = toolkit::clWhite;
    std::uint32_t hatch = 0;  // HS_* for hatched brushes
    QImage pattern;           // for pattern brushes
};

struct LogicalFont {
    QString face;
    double height = 0;  // < 0: character height, > 0: cell height, 0: default
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double escapement = 0;                   // tenths of a degree, counter-clockwise
    std::uint8_t charset = kDefaultCharset;  // how its 8-bit text is encoded

    static constexpr std::uint8_t kDefaultCharset = 1;
};

// An object the player does not draw with (a palette, a region): it still
// takes its slot, as WMF numbers objects by the slots they fill.
struct UnusedObject {};

using GdiObject = std::variant<std::monostate, LogicalPen, LogicalBrush, LogicalFont, UnusedObject>;

// Where the metafile's device space lies in the picture.
struct DeviceSpace {
    QTransform toPicture;        // device units to picture pixels
    QSizeF unitsPerMillimetre;   // device units per millimetre, for the metric mapping modes
    QPointF defaultOrigin;       // window and viewport origin before the metafile sets one
    QSizeF defaultExtent{1, 1};  // window and viewport extent before the metafile sets one
};

enum class ArcShape { Open, Chord, Pie };

// What ExtTextOut adds to plain text: a rectangle to fill or to clip to.
struct TextBox {
    QRectF rectangle;  // logical units
    bool opaque = false;
    bool clipped = false;
};

// The graphics device context both metafile formats play onto: the object
// table, the selected pen, brush and font, the mapping from logical units to
// the picture, the clip and the saved states. The EMF and WMF decoders turn
// their records into these calls; everything here is in logical units.
class GdiPlayer {
public:
    GdiPlayer(QPainter& painter, const DeviceSpace& device, std::size_t objectCapacity);

    void createObject(std::size_t index, GdiObject object);
    void createObjectInFreeSlot(GdiObject object);
    void selectObject(std::size_t index);
    void selectStockObject(std::uint32_t stockIndex);
    void deleteObject(std::size_t index);

    void setMapMode(int mode);
    void setWindowOrigin(QPointF origin);
    void setWindowExtent(QSizeF extent);
    void setViewportOrigin(QPointF origin);
    void setViewportExtent(QSizeF extent);
    void offsetWindowOrigin(QPointF offset);
    void offsetViewportOrigin(QPointF offset);
    void scaleWindowExtent(double xNumerator, double xDenominator, double yNumerator, double yDenominator);
    void scaleViewportExtent(double xNumerator, double xDenominator, double yNumerator, double yDenominator);

    void setTextColour(toolkit::TColor colour) { state_.textColour = colour; }
    void setBackgroundColour(toolkit::TColor colour) { state_.backgroundColour = colour; }
    void setBackgroundMode(int mode) { state_.opaqueBackground = mode == kOpaque; }
    void setTextAlign(std::uint32_t align) { state_.textAlign = align; }
    void setPolyFillMode(int mode) { state_.windingFill = mode == kWinding; }

    void saveState();
    // A negative number counts back from the latest saved state; a positive one
    // names a saved state from the first.
    void restoreState(int which);

    void intersectClipRect(const QRectF& rectangle);
    void excludeClipRect(const QRectF& rectangle);
    void offsetClip(QPointF offset);
    void resetClip();
    // Rectangles in device units, as EMF regions carry them.
    void selectClipRectangles(const std::vector<QRectF>& deviceRectangles);

    // Between beginPath and endPath the drawing calls only add their figures to
    // a path, which the path calls then fill, stroke or clip with.
    void beginPath();
    void endPath() { pathOpen_ = false; }
    void closeFigure();
    void abortPath();
    void drawPath(bool stroke, bool fill);
    void clipToPath();

    void moveTo(QPointF point);
    void lineTo(QPointF point);
    void polyline(const QPolygonF& points);
    void polylineTo(const QPolygonF& points);
    void polyBezier(const QPolygonF& points);
    void polyBezierTo(const QPolygonF& points);
    void polygon(const QPolygonF& points);
    void polyPolygon(const QList<QPolygonF>& polygons);
    void polyPolyline(const QList<QPolygonF>& polylines);
    void rectangle(const QRectF& box);
    void roundRect(const QRectF& box, QSizeF corner);
    void ellipse(const QRectF& box);
    void arc(const QRectF& box, QPointF start, QPointF end, ArcShape shape);
    void setPixel(QPointF point, toolkit::TColor colour);
    void text(QPointF reference, const QString& text, const std::optional<TextBox>& box);
    // 8-bit text as the selected font's character set encodes it.
    QString decodeText(const QByteArray& bytes) const;
    // Copies the source rectangle of an image (pixels) onto a logical rectangle.
    void stretchImage(const QRectF& destination, const QRectF& source, const QImage& image);
    // Fills a logical rectangle the way a raster operation without a source does.
    void patternFill(const QRectF& destination, std::uint32_t rasterOperation);

private:
    static constexpr int kOpaque = 2;
    static constexpr int kWinding = 2;

    struct State {
        LogicalPen pen;
        LogicalBrush brush;
        LogicalFont font;
        toolkit::TColor textColour = toolkit::clBlack;
        toolkit::TColor backgroundColour = toolkit::clWhite;
        bool opaqueBackground = true;
        std::uint32_t textAlign = 0;
        bool windingFill = false;
        int mapMode = 1;
        QPointF windowOrigin, viewportOrigin;
        QSizeF windowExtent, viewportExtent;
        QPointF position;
        std::optional<QRegion> clip;  // picture pixels; none: the whole picture
    };

    QSizeF deviceUnitsPerLogicalUnit() const;
    const QTransform& logicalToPicture();
    void mappingChanged() { mappingValid_ = false; }
    QPointF toPicture(QPointF logical);
    QPolygonF toPicture(const QPolygonF& logical);
    QRectF toPicture(const QRectF& logical);
    QRegion pictureRegion(const QRectF& pictureRectangle) const;

    QPen pictureCurrentPen();
    QBrush pictureCurrentBrush() const;
    QFont pictureCurrentFont();
    void preparePainter(bool fill);
    void applyClip();
    QPainterPath arcPath(const QRectF& box, QPointF start, QPointF end, ArcShape shape);

    double strokeWork(const QPolygonF& picturePoints, bool closed);
    static double fillWork(const QPolygonF& picturePoints);
    double outlineWork(const QRectF& pictureBox);
    // True while a path is open: the figure joins it instead of being drawn.
    bool addedToPath(const QPainterPath& figure);

    QPainter& painter_;
    DeviceSpace device_;
    std::vector<GdiObject> objects_;
    std::size_t firstFreeSlot_ = 0;
    State state_;
    std::vector<State> saved_;
    std::optional<QPainterPath> path_;  // picture pixels
    bool pathOpen_ = false;
    QTransform logicalToPicture_;
    bool mappingValid_ = false;
    bool clipDirty_ = true;
};

// Plays a metafile into a white picture of the given size: play feeds the
// player its records.
toolkit::Bitmap playIntoPicture(QSize size, const DeviceSpace& device, std::size_t objectCapacity,
                                const std::function<void(GdiPlayer&)>& play);

}  // namespace pictures::metafile
