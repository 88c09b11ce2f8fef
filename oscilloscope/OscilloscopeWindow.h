#pragma once

#include "ui_OscilloscopeWindow.h"

#include "WorkbenchState.h"

#include "oscilloscope/rules/Scales.h"
#include "oscilloscope/rules/TelevisionLine.h"
#include "toolkit/FileDialog.h"

#include <QWidget>

#include <functional>

// The measuring oscilloscope: the traced row's signal in millivolts over
// microseconds with a pointer readout and two cursors, the whole television
// line it makes, and the measurements of the pictures a lab report takes
// (an averaged profile, a region's statistics, the histograms with the
// processed picture's MSE and PSNR).
//
// A window of its own beside the workbench, not modal: it follows the
// workbench as the student selects and traces rows. Made once at start and
// only hidden when closed, so it keeps its size, place and choices.
//
// The controls keep their design names (OscilloscopeWindow.ui):
//   Lines625, Lines525     the line standard of both time scales
//   LinePlot               the line's signal; PointerReadout, CursorReadout
//                          and CursorDifference read it
//   TelevisionPlot         the whole line; LuminanceContent or
//                          CompositeContent, LineName, SaveLineButton
//   ProfilePlot            the averaged profile of RowCountBox rows of the
//                          traced curve's picture, named in ProfileGroup
//   RegionPicture          the source picture, two clicks choose a region;
//                          LastRunRegionButton, RegionStatistics
//   SourceHistogram, ProcessedHistogram   of HistogramChannelBox's signal;
//                          ErrorReadout, SaveHistogramsButton
class TOscilloscope : public QWidget, public Ui::TOscilloscope {
    Q_OBJECT

public:
    explicit TOscilloscope(QWidget* parent = nullptr);

    using Source = std::function<oscilloscope::WorkbenchState()>;
    // Where the window takes what it shows from, whenever it is told the
    // workbench changed.
    void follow(Source source);
    // The workbench changed: a shown window takes its state at once, a
    // hidden one when it is shown next.
    void workbenchChanged();
    const oscilloscope::WorkbenchState& shownState() const { return state_; }

    oscilloscope::LineStandard lineStandard() const;
    oscilloscope::LineContent lineContent() const;
    // The row the television line is built from: the input curve's, or the
    // output's where the trace view shows that alone.
    const std::vector<toolkit::TColor>& televisionRow() const;
    bool tracesOutputAlone() const;

    // "Сохранить видеосигнал строки…" and "Сохранить гистограммы…".
    void saveTelevisionLineAs();
    void saveHistogramsAs();

    toolkit::TFileDialog LineDialog{toolkit::TFileDialog::Save};
    toolkit::TFileDialog HistogramsDialog{toolkit::TFileDialog::Save};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitOnScreen();
    void wireControls();
    void wireCopying();
    void takeState();
    void showStandardAndContent();
    void showLineSignal();
    void showPointer(oscilloscope::ScopePoint point);
    // What the readout says while the pointer is off the line's signal.
    void showPointerHint();
    void showCursors();
    // The readouts of the cursors set, the first's first.
    QStringList cursorLines() const;
    // The cursors' readouts and their difference, as "Копировать курсоры" copies them.
    QString cursorsText() const;
    void showTelevisionLine();
    // The traced row as a television line, and the line number its colour
    // subcarrier follows.
    oscilloscope::TelevisionLineName televisionLineName() const;
    int televisionLineNumber() const;
    void showProfile();
    void showRegionPicture();
    void showStatistics();
    void showHistograms();
    oscilloscope::Channel histogramChannel() const;
    int profileRowCount() const;

    Source source_;
    bool stale_ = true;
    bool picturesMeasured_ = false;
    oscilloscope::WorkbenchState state_;
    std::optional<QRect> region_;
};

extern TOscilloscope* Oscilloscope;
