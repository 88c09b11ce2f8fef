#include "MonitorP1.h"

// The menu "Обработка изображения": every item runs its operation through
// processing's common run, on the window's fields, views and controls.

processing::RunWindow TMonitor2::runWindow()
{
    return {.ProcessCount = ProcessCount,
            .GammaPercent = GammaPercent,
            .DynamicRangeStart = DynamicRangeStart,
            .DynamicRangeEnd = DynamicRangeEnd,
            .marker = Marker,
            .lineSelector = *ScrollBar1,
            .inputSignalButton = *Button1,
            .outputSignalButton = *Button2,
            .captureButton = *Button3,
            .source = *Image1,
            .processed = *Image2,
            .titlePicture = *Image3,
            .trace = *Image5,
            .progress = *ProgressBar1,
            .viewCaption = *Label16};
}

void TMonitor2::runOperation(const processing::Operation& operation)
{
    processing::runProcessing(runWindow(), operation);
}

void TMonitor2::GammaClick(QObject*) { runOperation(processing::operationOf("Gamma")); }
void TMonitor2::DynamicClick(QObject*) { runOperation(processing::operationOf("Dynamic")); }
void TMonitor2::ContourClick(QObject*) { runOperation(processing::operationOf("Contour")); }
void TMonitor2::MEDClick(QObject*) { runOperation(processing::operationOf("MED")); }
void TMonitor2::QuantClick(QObject*) { runOperation(processing::operationOf("Quant")); }
