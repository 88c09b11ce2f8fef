// The run every operation of the menu "Обработка изображения" shares: one
// frame, to which each operation adds its dialog, its preparation and its
// per-pixel rule.
#include "Operations.h"

#include "processing/rules/RegionRun.h"
#include "signal/rules/TraceView.h"

#include <QApplication>

namespace processing {

namespace {

// The hourglass for as long as the region is computed.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void withdraw(QPushButton& button)
{
    button.setEnabled(false);
    button.hide();
}

}  // namespace

// Once the dialog has closed, the run loops over its region without giving
// control back to the event loop; the progress bar repaints itself at once
// whenever its value changes, and it is the only thing that does.
void runProcessing(RunWindow window, const Operation& operation)
{
    ++window.ProcessCount;
    window.lineSelector.setPosition(line_signal::kSelectorRest);
    withdraw(window.inputSignalButton);
    withdraw(window.outputSignalButton);
    line_signal::clearTraceView(window.trace.canvas());
    window.marker.restoreIn(window.source, line_signal::MarkedView::source);
    window.captureButton.hide();
    window.source.hide();
    window.processed.hide();
    if (operation.hidesTitlePicture)
        window.titlePicture.hide();

    // However the dialog is closed, the run goes on with the values it holds.
    TRegionDialog& dialog = *operation.dialog.get();
    dialog.ShowModal();
    const Region region = dialog.region();
    const RowOperation rows = operation.prepare(dialog, window);

    window.progress.show();
    window.progress.repaint();
    const toolkit::Bitmap& source = window.source.pictureBitmap();
    window.processed.assignPicture(window.source);
    toolkit::Bitmap& target = window.processed.pictureBitmap();
    {
        const WaitCursor hourglass;
        processRegion(rows, region, operation.regionEnd, source, target,
                      [&window](int percent) { window.progress.setValue(percent); });
        window.marker.forget(line_signal::kSelectorRest);
    }
    // The source view stays hidden.
    window.processed.show();
    window.progress.hide();
    window.viewCaption.setText(QStringLiteral("Обработанное изображение"));
}

}  // namespace processing
