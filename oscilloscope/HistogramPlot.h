#pragma once

#include "ScopeScreen.h"

#include "oscilloscope/rules/Measurements.h"

#include <optional>

// One picture's histogram: a bar for each value 0..255, the highest bar the
// plot's full height; the title and the count of that bar stand above the
// bars.
namespace oscilloscope {

class HistogramPlot : public ScopeScreen {
    Q_OBJECT

public:
    explicit HistogramPlot(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // No histogram shows the scales and the title alone.
    void setHistogram(const std::optional<Histogram>& histogram, QColor colour);
    const std::optional<Histogram>& histogram() const { return histogram_; }

protected:
    void drawStill(QPainter& painter) override;

private:
    void drawBars(QPainter& painter, const PlotArea& plot) const;
    void drawHeading(QPainter& painter, const PlotArea& plot, const QString& count) const;

    QString title_;
    std::optional<Histogram> histogram_;
    QColor colour_;
};

}  // namespace oscilloscope
