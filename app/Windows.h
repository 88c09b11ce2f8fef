#pragma once

#include "MonitorP1.h"

// Creates the program's ten windows once, in their order, each stored in its
// global instance; the first becomes the main window.
void createWindows();

// Shows the main window filling the screen's work area, and at least at its
// designed client size where nothing maximises it.
void showMainWindow();
