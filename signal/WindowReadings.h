#pragma once

#include "SignalLevels.h"

#include "toolkit/Image.h"

class TMonitor2;

// What the signal handlers read from the main window's controls.
namespace linesignal {

// The channel whose radio button is checked.
SignalChannel chosenChannel(const TMonitor2& window);

// The picture as a view shows it now, for reading pixels through the view: a
// view without a picture gets its white surface of the view's size, as on
// any other use of its surface. Reading does not repaint the view.
const toolkit::Bitmap& shownPicture(toolkit::TImage& view);

}  // namespace linesignal
