#pragma once

#include "SignalLevels.h"

class TMonitor2;

// What the signal handlers read from the main window's controls.
namespace linesignal {

// The channel whose radio button is checked.
SignalChannel chosenChannel(const TMonitor2& window);

}  // namespace linesignal
