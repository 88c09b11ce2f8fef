#pragma once

#include "Cursors.h"
#include "ScopeScreen.h"

#include "oscilloscope/rules/Scales.h"

#include <optional>
#include <vector>

// The line's signal on the oscilloscope's screen: curves over the picture
// columns, the digital levels 0..255 on the left, millivolts on the right,
// microseconds after 0H below, the reference marks 0, 525 and 700 mV, and
// the samples at 0 or 255 marked as clipped. While measuring, the pointer's
// point follows the curve nearest to it and two clicks set the cursors.
namespace oscilloscope {

// A curve's level at each picture column from column 0; not a number where
// the curve has no point.
struct Curve {
    std::vector<double> levels;
    QColor colour;
    QString name;
};

// The point the pointer reads at a column: the level of the curve nearest to
// the pointer's own level there, or the pointer's level where no curve has a
// point; whole, within 0..255.
int pointedLevel(const std::vector<Curve>& curves, int column, double pointerLevel);

class LineSignalPlot : public ScopeScreen {
    Q_OBJECT

public:
    explicit LineSignalPlot(QWidget* parent = nullptr);

    void setStandard(LineStandard standard);
    void setCurves(std::vector<Curve> curves);
    const std::vector<Curve>& curves() const { return curves_; }
    // Whether the pointer is read and clicks set cursors.
    void setMeasuring(bool measuring);

    // The point the pointer reads, while it is over the plot.
    const std::optional<ScopePoint>& pointer() const { return pointer_; }
    const CursorPair& cursors() const { return cursors_; }
    void clearCursors();
    // The point under a position in the widget.
    ScopePoint pointAt(QPointF position) const;
    // Where a point lies in the widget.
    QPointF positionOf(ScopePoint point) const;

signals:
    void pointed(oscilloscope::ScopePoint point);
    void pointerLeft();
    void cursorsChanged();

protected:
    void drawStill(QPainter& painter) override;
    void drawOverlay(QPainter& painter) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PlotArea area() const;
    void drawScales(QPainter& painter, const PlotArea& area) const;
    void drawClippedSamples(QPainter& painter, const PlotArea& area, const Curve& curve) const;
    void drawLegend(QPainter& painter, const PlotArea& area) const;

    LineStandard standard_ = LineStandard::lines625;
    std::vector<Curve> curves_;
    bool measuring_ = false;
    std::optional<ScopePoint> pointer_;
    CursorPair cursors_;
};

}  // namespace oscilloscope
