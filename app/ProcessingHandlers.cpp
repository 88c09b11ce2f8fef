#include "MonitorP1.h"

#include "toolkit/Application.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

// The menu "Обработка изображения": every item runs its handler, which runs
// its operation through processing's common run, on the window's fields,
// views and controls.

namespace {

using Handler = void (TMonitor2::*)(QObject*);

// The handler of each item, by the item's design name.
struct ItemHandler {
    std::string_view menuItem;
    Handler handler;
};
constexpr ItemHandler kItemHandlers[] = {
    {"Gamma", &TMonitor2::GammaClick}, {"Dynamic", &TMonitor2::DynamicClick}, {"Contour", &TMonitor2::ContourClick},
    {"MED", &TMonitor2::MEDClick},     {"Quant", &TMonitor2::QuantClick},
};

Handler handlerOf(std::string_view menuItem)
{
    const auto found = std::ranges::find(kItemHandlers, menuItem, &ItemHandler::menuItem);
    if (found == std::end(kItemHandlers))
        throw std::logic_error("no handler for the menu item " + std::string(menuItem));
    return found->handler;
}

}  // namespace

// The items come from the operations table, in its order and with its
// captions.
void TMonitor2::addOperationsMenu()
{
    for (const processing::Operation& operation : processing::operations()) {
        QAction* item = Parameters->addAction(QString::fromUtf8(operation.caption));
        item->setObjectName(QString::fromLatin1(operation.menuItem));
        const Handler handler = handlerOf(operation.menuItem);
        connect(item, &QAction::triggered, this,
                [this, item, handler] { toolkit::TApplication::runHandler([&] { (this->*handler)(item); }); });
    }
}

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
    // The run clears the trace view first and leaves a new processed picture.
    shownCurves_ = {};
    lastOperation_ = &operation;
    processing::runProcessing(runWindow(), operation);
    emit workbenchChanged();
}

void TMonitor2::GammaClick(QObject*) { runOperation(processing::operationOf("Gamma")); }
void TMonitor2::DynamicClick(QObject*) { runOperation(processing::operationOf("Dynamic")); }
void TMonitor2::ContourClick(QObject*) { runOperation(processing::operationOf("Contour")); }
void TMonitor2::MEDClick(QObject*) { runOperation(processing::operationOf("MED")); }
void TMonitor2::QuantClick(QObject*) { runOperation(processing::operationOf("Quant")); }
