#include "app/MonitorP1.h"

// The processing runs of the menu "Обработка изображения".

void TMonitor2::GammaClick(QObject*) {}
void TMonitor2::DynamicClick(QObject*) {}
void TMonitor2::ContourClick(QObject*) {}
void TMonitor2::MEDClick(QObject*) {}
void TMonitor2::QuantClick(QObject*) {}
