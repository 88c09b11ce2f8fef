#pragma once

// Creates the program's windows once, the workbench's ten and the
// oscilloscope after them, in their order, each stored in its
// global instance; the first becomes the main window.
void createWindows();
bool windowsCreated();
// Destroys them again; the program ends.
void destroyWindows();

// Shows the main window filling the screen's work area, and at least at its
// designed client size where nothing maximises it.
void showMainWindow();
