#pragma once

#include "PlotArea.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

// The screen every plot of the oscilloscope is drawn on: a black plot inside
// its scales. What changes only with the data or the size (scales, curves)
// is drawn once into a picture that is kept; what follows the pointer is
// drawn over it at every paint, so a pointer move costs one copy of that
// picture and a few lines.
namespace oscilloscope {

inline const QColor kScreenBackground{0x18, 0x18, 0x18};
inline const QColor kScaleText{0xD0, 0xD0, 0xD0};
inline const QColor kGridColour{0x00, 0x80, 0x00};    // the trace view's grid
inline const QColor kInputColour{0xFF, 0xFF, 0x00};   // yellow, as in the trace view
inline const QColor kOutputColour{0x00, 0xFF, 0x00};  // lime
inline const QColor kReferenceColour{0xFF, 0xA0, 0x40};
inline const QColor kClippedColour{0xFF, 0x30, 0x30};

class ScopeScreen : public QWidget {
    Q_OBJECT

public:
    explicit ScopeScreen(QWidget* parent = nullptr);

    // The plot as it is shown, without the focus frame, for "Копировать".
    QImage picture();

protected:
    // Scales and data, drawn into the kept picture.
    virtual void drawStill(QPainter& painter) = 0;
    // Drawn over the kept picture at every paint.
    virtual void drawOverlay(QPainter& painter);
    // The data changed: the kept picture is drawn anew at the next paint.
    void stillChanged();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The Menu key and Shift+F10 open the context menu, as a right click.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The kept picture and the overlay, as the plot shows them.
    void drawScreen(QPainter& painter);

    QImage still_;
    bool stillDrawn_ = false;
};

// One scale's ticks: where they lie in the plot's values, and their labels.
struct ScaleTicks {
    std::vector<double> at;
    std::function<QString(double)> label;
};

// The black plot area with the grid at the ticks given (vertical lines at the
// bottom scale's, horizontal at the left scale's).
void drawPlotArea(QPainter& painter, const PlotArea& area, const std::vector<double>& xTicks,
                  const std::vector<double>& yTicks);
// The labels of a scale, beside the plot area, with its unit at the end.
void drawLeftScale(QPainter& painter, const PlotArea& area, const ScaleTicks& ticks, const QString& unit);
void drawRightScale(QPainter& painter, const PlotArea& area, const ScaleTicks& ticks, const QString& unit);
void drawBottomScale(QPainter& painter, const PlotArea& area, const ScaleTicks& ticks, const QString& unit);
// A dashed line across the plot at a value of its vertical scale, named at
// its right end, above the line or, for a mark just below another, under it.
enum class MarkName { above, below };
void drawReferenceMark(QPainter& painter, const PlotArea& area, double y, const QString& name,
                       MarkName side = MarkName::above);
// A polyline through the values given at x = firstX, firstX + 1, ...; it
// breaks where a value is not a number.
void drawCurve(QPainter& painter, const PlotArea& area, const std::vector<double>& values, double firstX, double xStep,
               const QColor& colour);

}  // namespace oscilloscope
