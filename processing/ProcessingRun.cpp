// The processing runs of the menu "Обработка изображения": one frame shared
// by the five operations, each adding its dialog, its preparation and its
// per-pixel rule.
#include "app/MonitorP1.h"

#include "BrightnessCorrection.h"
#include "BrightnessQuantization.h"
#include "ContrastEnhancement.h"
#include "Dialogc1.h"
#include "Dialogc2.h"
#include "Dialogc2F.h"
#include "Dialogc6.h"
#include "Dialogc8.h"
#include "EdgeEmphasis.h"
#include "MedianFilter.h"
#include "RegionRun.h"

#include <QApplication>

#include <functional>

namespace {

// What an operation adds to the common run.
struct Operation {
    TRegionDialog& dialog;
    processing::RegionEnd regionEnd;
    // Edge emphasis and median filtering also take the title picture away.
    bool hidesTitlePicture;
    // Reads the parameter from the dialog, copies it into the main window
    // where the window keeps it, and prepares the operation for the run.
    std::function<processing::RowOperation()> prepare;
};

// The hourglass for as long as the region is computed.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Once the dialog has closed, the run loops over its region without giving
// control back to the event loop; the progress bar repaints itself at once
// whenever its value changes, and it is the only thing that does.
void runProcessing(TMonitor2& window, const Operation& operation)
{
    ++window.ProcessCount;
    window.ScrollBar1->setPosition(TMonitor2::kSelectorRest);
    window.Button1->setEnabled(false);
    window.Button1->hide();
    window.Button2->setEnabled(false);
    window.Button2->hide();
    window.clearTraceView();
    window.Marker.restoreIn(*window.Image1, linesignal::MarkedView::source);
    window.Button3->hide();
    window.Image1->hide();
    window.Image2->hide();
    if (operation.hidesTitlePicture)
        window.Image3->hide();

    // However the dialog is closed, the run goes on with the values it holds.
    operation.dialog.ShowModal();
    const processing::Region region = operation.dialog.region();
    const processing::RowOperation rows = operation.prepare();

    window.ProgressBar1->show();
    window.ProgressBar1->repaint();
    const toolkit::Bitmap& source = window.Image1->pictureBitmap();
    window.Image2->assignPicture(*window.Image1);
    toolkit::Bitmap& target = window.Image2->pictureBitmap();
    {
        const WaitCursor hourglass;
        processing::processRegion(rows, region, operation.regionEnd, source, target,
                                  [&window](int percent) { window.ProgressBar1->setValue(percent); });
        window.Marker.forget(TMonitor2::kSelectorRest);
    }
    // The source view stays hidden.
    window.Image2->show();
    window.ProgressBar1->hide();
    window.Label16->setText(QStringLiteral("Обработанное изображение"));
}

}  // namespace

void TMonitor2::GammaClick(QObject*)
{
    runProcessing(*this, {.dialog = *Dialoga6,
                          .regionEnd = processing::RegionEnd::Excluded,
                          .hidesTitlePicture = false,
                          .prepare = [this] {
                              GammaPercent = Dialoga6->GammaPercent;
                              return processing::rowsOf(processing::BrightnessCorrection(GammaPercent));
                          }});
}

void TMonitor2::DynamicClick(QObject*)
{
    runProcessing(*this, {.dialog = *Dialoga1,
                          .regionEnd = processing::RegionEnd::Excluded,
                          .hidesTitlePicture = false,
                          .prepare = [this] {
                              DynamicRangeStart = Dialoga1->DynamicRangeStart;
                              DynamicRangeEnd = Dialoga1->DynamicRangeEnd;
                              return processing::rowsOf(
                                  processing::ContrastEnhancement(DynamicRangeStart, DynamicRangeEnd));
                          }});
}

void TMonitor2::ContourClick(QObject*)
{
    runProcessing(*this, {.dialog = *Dialoga2,
                          .regionEnd = processing::RegionEnd::Included,
                          .hidesTitlePicture = true,
                          .prepare = [] {
                              return processing::rowsOf(processing::EdgeEmphasis(Dialoga2->EmphasisPercent));
                          }});
}

void TMonitor2::MEDClick(QObject*)
{
    runProcessing(*this, {.dialog = *Dialoga2F,
                          .regionEnd = processing::RegionEnd::Excluded,
                          .hidesTitlePicture = true,
                          .prepare = [] {
                              return processing::rowsOf(processing::MedianFilter(Dialoga2F->WindowSize));
                          }});
}

void TMonitor2::QuantClick(QObject*)
{
    runProcessing(*this, {.dialog = *Dialoga8,
                          .regionEnd = processing::RegionEnd::Excluded,
                          .hidesTitlePicture = false,
                          .prepare = [] {
                              return processing::rowsOf(processing::BrightnessQuantization(Dialoga8->LevelCount));
                          }});
}
