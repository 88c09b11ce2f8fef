#include "MonitorP1.h"

// Opening a recording and capturing a frame of it.

void TMonitor2::MuveClick(QObject*) {}

void TMonitor2::Button3Click(QObject*) {}
