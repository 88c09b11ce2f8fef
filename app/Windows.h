#pragma once

#include <functional>

// Creates the program's windows once, the workbench's ten and the
// oscilloscope after them, in their order, each stored in its
// global instance; the first becomes the main window.
void createWindows();
// The same in two steps, as the program starts: the main window alone, then
// the others, which nothing needs before the main window is on the screen.
void createMainWindow();
void createOtherWindows();
bool windowsCreated();

// Runs `then` once, after the main window's first painting has reached the
// screen, or before any input reaches a window of the program, whichever
// comes first: the place for what start-up can leave until the window shows.
void afterFirstPaint(std::function<void()> then);
// Destroys them again; the program ends.
void destroyWindows();

// Shows the main window filling the screen's work area, and at least at its
// designed client size where nothing maximises it.
void showMainWindow();
