#include "app/MonitorP1.h"

// Pointer coordinates, intensity and the two-press distance.

void TMonitor2::Image1MouseMove(QObject*, int, int) {}
void TMonitor2::Image2MouseMove(QObject*, int, int) {}
void TMonitor2::Image5MouseMove(QObject*, int, int) {}
void TMonitor2::Image1MouseDown(QObject*, int, int) {}
void TMonitor2::Image2MouseDown(QObject*, int, int) {}
void TMonitor2::Image5MouseDown(QObject*, int, int) {}
