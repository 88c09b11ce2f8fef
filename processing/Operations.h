#pragma once

#include "RegionDialog.h"

#include "processing/rules/PixelOperation.h"
#include "processing/rules/Region.h"
#include "signal/LineMarker.h"
#include "toolkit/GlobalInstance.h"
#include "toolkit/Image.h"
#include "toolkit/ScrollBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cstdint>
#include <span>

namespace processing {

// The main window as a processing run works on it: what the run reads,
// writes, shows or hides of it, and nothing else. The window lies above
// processing, so the run gets these members by reference.
struct RunWindow {
    // Counted up by every run; the next line selection offers the output
    // signal from it.
    std::int32_t& ProcessCount;
    // The parameters the window keeps a copy of: brightness correction's
    // gamma and contrast enhancement's range, written from the dialog.
    std::int32_t& GammaPercent;
    std::int32_t& DynamicRangeStart;
    std::int32_t& DynamicRangeEnd;
    // Taken off the source picture before it is copied, then moved to the
    // row below the picture area, where it shows nowhere.
    line_signal::LineMarker& marker;
    // Set to that row without running the line selection.
    toolkit::TScrollBar& lineSelector;
    // The signal buttons, withdrawn until the next line selection offers one.
    QPushButton& inputSignalButton;
    QPushButton& outputSignalButton;
    // Video mode's capture button, hidden with the views.
    QPushButton& captureButton;
    // The picture the rule reads, hidden from the dialog on.
    toolkit::TImage& source;
    // Gets the copy of the source and the region's results, shown at the end.
    toolkit::TImage& processed;
    // Hidden by the operations that take the title picture away.
    toolkit::TImage& titlePicture;
    // Cleared: its curves belong to the picture before the run.
    toolkit::TImage& trace;
    // Shown while the region is computed, set after every row.
    QProgressBar& progress;
    // Names the view shown after the run.
    QLabel& viewCaption;
};

// An operation's dialog, one global instance made once at start.
using DialogInstance = toolkit::GlobalInstance<TRegionDialog>;

template <typename Dialog, Dialog** instance>
constexpr DialogInstance dialogInstance()
{
    return toolkit::globalInstance<Dialog, instance, TRegionDialog>();
}

// One item of the menu "Обработка изображения" and what its run adds to the
// common frame.
struct Operation {
    const char* menuItem;  // the menu item's design name
    const char* caption;   // with its mnemonic after the '&'
    // The main window's handler of the item, which the item runs: the window
    // finds it by this name, and it finds its operation by its own.
    const char* handler;
    // The dialog's place among the program's windows in the order they are made.
    int windowOrder;
    DialogInstance dialog;
    RegionEnd regionEnd;
    // Edge emphasis and median filtering also take the title picture away.
    bool hidesTitlePicture;
    // Reads the parameter from the dialog once it has closed, keeps it in the
    // main window where the window keeps one, and prepares the operation for
    // a whole run.
    RowOperation (*prepare)(TRegionDialog& dialog, RunWindow& window);
};

// Every operation, in the order of the menu.
std::span<const Operation> operations();
// The operation whose menu item runs the handler of this name.
const Operation& operationHandledBy(const char* handler);

// The run every operation shares: it takes the marker off, asks for the
// region and the parameter, copies the source picture into the processed view
// and recomputes the region from the source, showing its progress.
void runProcessing(RunWindow window, const Operation& operation);

}  // namespace processing
