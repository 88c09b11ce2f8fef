#include "app/MonitorP1.h"

// Drawing the selected line's signal in the trace view.

void TMonitor2::Button1Click(QObject*) {}
void TMonitor2::Button2Click(QObject*) {}
void TMonitor2::RadioButton1Click(QObject*) {}
void TMonitor2::RadioButton2Click(QObject*) {}
void TMonitor2::RadioButton3Click(QObject*) {}
void TMonitor2::RadioButton4Click(QObject*) {}
