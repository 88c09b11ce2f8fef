#pragma once

#include "ScopeScreen.h"

#include <vector>

// The whole television line on the oscilloscope's screen: its samples in
// millivolts over one line period from 0H, with the blanking and white
// levels marked.
namespace oscilloscope {

class TelevisionLinePlot : public ScopeScreen {
    Q_OBJECT

public:
    explicit TelevisionLinePlot(QWidget* parent = nullptr);

    // Samples taken samplesPerSecond apart from 0H; an empty line shows the
    // scales alone.
    void setLine(std::vector<double> millivolts, double samplesPerSecond, QColor colour);
    const std::vector<double>& line() const { return millivolts_; }

protected:
    void drawStill(QPainter& painter) override;

private:
    std::vector<double> millivolts_;
    double samplesPerSecond_ = 1;
    QColor colour_;
};

// The span of millivolts a line is drawn over: from sync to white at least,
// widened to the line's own extremes (a composite signal's peaks).
ValueRange millivoltRangeOf(const std::vector<double>& millivolts);

}  // namespace oscilloscope
