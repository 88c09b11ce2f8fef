#pragma once

#include "ScopeScreen.h"

#include "oscilloscope/rules/Scales.h"

#include <vector>

// The whole television line on the oscilloscope's screen: its samples in
// millivolts over one line period from 0H, with the blanking, black and
// white levels of its standard marked.
namespace oscilloscope {

class TelevisionLinePlot : public ScopeScreen {
    Q_OBJECT

public:
    explicit TelevisionLinePlot(QWidget* parent = nullptr);

    // Samples of a line of the standard taken samplesPerSecond apart from
    // 0H; an empty line shows the scales and the marks alone.
    void setLine(LineStandard standard, std::vector<double> millivolts, double samplesPerSecond, QColor colour);
    const std::vector<double>& line() const { return millivolts_; }

protected:
    void drawStill(QPainter& painter) override;

private:
    LineStandard standard_ = LineStandard::lines625;
    std::vector<double> millivolts_;
    double samplesPerSecond_ = 1;
    QColor colour_;
};

// The span of millivolts a line is drawn over: from sync to white at least,
// widened to the line's own extremes (a composite signal's peaks).
ValueRange millivoltRangeOf(const std::vector<double>& millivolts);

}  // namespace oscilloscope
