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

// The main window as a processing run works on it: the fields it counts and
// keeps the parameters in, the marker, the views and the controls it shows
// and hides.
struct RunWindow {
    std::int32_t& ProcessCount;
    std::int32_t& GammaPercent;
    std::int32_t& DynamicRangeStart;
    std::int32_t& DynamicRangeEnd;
    linesignal::LineMarker& marker;
    toolkit::TScrollBar& lineSelector;
    QPushButton& inputSignalButton;
    QPushButton& outputSignalButton;
    QPushButton& captureButton;
    toolkit::TImage& source;
    toolkit::TImage& processed;
    toolkit::TImage& titlePicture;
    toolkit::TImage& trace;
    QProgressBar& progress;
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
// The operation of the menu item with this design name.
const Operation& operationOf(const char* menuItem);

// The run every operation shares: it takes the marker off, asks for the
// region and the parameter, copies the source picture into the processed view
// and recomputes the region from the source, showing its progress.
void runProcessing(RunWindow window, const Operation& operation);

}  // namespace processing
