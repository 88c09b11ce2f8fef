#include "app/MonitorP1.h"

// Choosing a raster line with the line selector and marking it.

void TMonitor2::ScrollBar1Scroll(QObject*, toolkit::TScrollCode, int&) {}
