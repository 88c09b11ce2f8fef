#include "MonitorP1.h"

#include "oscilloscope/OscilloscopeWindow.h"

// The oscilloscope beside the workbench: opened from the menu "Измерения"
// and from the trace view's context menu, it follows the traced row and the
// pictures from then on.

void TMonitor2::OscilloscopeItemClick(QObject*)
{
    Oscilloscope->follow([this] { return oscilloscopeState(); });
    connect(this, &TMonitor2::workbenchChanged, Oscilloscope, &TOscilloscope::workbenchChanged, Qt::UniqueConnection);
    Oscilloscope->show();
    Oscilloscope->raise();
    Oscilloscope->activateWindow();
}

oscilloscope::WorkbenchState TMonitor2::oscilloscopeState()
{
    oscilloscope::WorkbenchState state;
    state.tracedRow = TracedRow;
    state.channel = chosenChannel();
    const auto tracedRowOf = [this](int firstPlane) {
        std::vector<toolkit::TColor> row(line_signal::RowPlanes::kColumns);
        for (int column = 0; column < line_signal::RowPlanes::kColumns; ++column)
            row[static_cast<std::size_t>(column)] = Planes.savedColour(firstPlane, column, TracedRow);
        return row;
    };
    if (shownCurves_.input)
        state.input = tracedRowOf(line_signal::RowPlanes::kSourcePlanes);
    if (shownCurves_.output)
        state.output = tracedRowOf(line_signal::RowPlanes::kProcessedPlanes);
    if (const toolkit::Bitmap* source = Image1->picture())
        state.source = Marker.unmarked(*source, line_signal::MarkedView::source);
    // The processed view keeps the last result of a picture opened before:
    // only a run or a capture since the opening gives this picture its own.
    const bool ranSinceOpening = ProcessCount > 0;
    if (const toolkit::Bitmap* processed = Image2->picture(); processed && (ranSinceOpening || frameCaptured_))
        state.processed = Marker.unmarked(*processed, line_signal::MarkedView::processed);
    if (lastOperation_ && ranSinceOpening)
        state.lastRunRegion = regionRectangle(lastOperation_->dialog.get()->region(), lastOperation_->regionEnd);
    return state;
}

QRect TMonitor2::regionRectangle(const processing::Region& region, processing::RegionEnd end)
{
    const int pastEnd = end == processing::RegionEnd::Included ? 1 : 0;
    return {QPoint(region.FirstElement, region.FirstRow),
            QPoint(region.LastElement + pastEnd - 1, region.LastRow + pastEnd - 1)};
}
