#pragma once

#include "oscilloscope/rules/Measurements.h"

#include "toolkit/bitmap/Bitmap.h"

#include <QRect>

#include <optional>
#include <vector>

namespace oscilloscope {

// What the oscilloscope shows of the workbench, as the main window hands it
// over: the traced row's curves as the trace view shows them, and the
// pictures they came from.
struct WorkbenchState {
    int tracedRow = 0;
    Channel channel = Channel::luminance;
    // The traced row's true colours, one per picture column 0..719, in the
    // source view where the trace view shows its input curve, and in the
    // processed view where it shows its output curve; empty where not.
    std::vector<toolkit::TColor> input;
    std::vector<toolkit::TColor> output;
    // The pictures as they leave the program, without the marker; the
    // processed one is empty before a run or a capture gives it one.
    toolkit::Bitmap source;
    toolkit::Bitmap processed;
    // The rectangle the last processing run worked on, if one was made.
    std::optional<QRect> lastRunRegion;
};

// A picture as the measurements read it.
PixelView pixelsOf(const toolkit::Bitmap& picture);

}  // namespace oscilloscope
