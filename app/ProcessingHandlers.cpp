#include "MonitorP1.h"

#include "toolkit/Application.h"

#include <QMetaMethod>

#include <stdexcept>
#include <string>

// The menu "Обработка изображения": every item runs the handler its row of the
// operations table names, which runs its operation through processing's common
// run, on the window's fields, views and controls.

namespace {

// A handler of the window by its name, as the design names it: the handlers
// of the operations are invokable for this.
QMetaMethod handlerNamed(const QObject& window, const char* name)
{
    const QByteArray signature = QByteArray(name) + "(QObject*)";
    const int index = window.metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        throw std::logic_error("the main window has no handler " + signature.toStdString());
    return window.metaObject()->method(index);
}

}  // namespace

// The items come from the operations table, in its order and with its
// captions.
void TMonitor2::addOperationsMenu()
{
    for (const processing::Operation& operation : processing::operations()) {
        QAction* item = Parameters->addAction(QString::fromUtf8(operation.caption));
        item->setObjectName(QString::fromLatin1(operation.menuItem));
        const QMetaMethod handler = handlerNamed(*this, operation.handler);
        connect(item, &QAction::triggered, this, [this, item, handler] {
            toolkit::TApplication::runHandler(
                [&] { handler.invoke(this, Qt::DirectConnection, Q_ARG(QObject*, item)); });
        });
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

// Each handler runs the operation whose row names it.
void TMonitor2::GammaClick(QObject*) { runOperation(processing::operationHandledBy(__func__)); }
void TMonitor2::DynamicClick(QObject*) { runOperation(processing::operationHandledBy(__func__)); }
void TMonitor2::ContourClick(QObject*) { runOperation(processing::operationHandledBy(__func__)); }
void TMonitor2::MEDClick(QObject*) { runOperation(processing::operationHandledBy(__func__)); }
void TMonitor2::QuantClick(QObject*) { runOperation(processing::operationHandledBy(__func__)); }
