#include "Operations.h"

#include "Dialogc1.h"
#include "Dialogc2.h"
#include "Dialogc2F.h"
#include "Dialogc6.h"
#include "Dialogc8.h"

#include "processing/rules/BrightnessCorrection.h"
#include "processing/rules/BrightnessQuantization.h"
#include "processing/rules/ContrastEnhancement.h"
#include "processing/rules/EdgeEmphasis.h"
#include "processing/rules/MedianFilter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace processing {

namespace {

template <typename Dialog>
Dialog& shown(TRegionDialog& dialog)
{
    return static_cast<Dialog&>(dialog);
}

// One row per operation: the menu, the main window's handlers, the order the
// windows are made in and the run all read it. A new operation is its rule in
// rules/, its dialog, its row here and the handler the row names.
const Operation kOperations[] = {
    {.menuItem = "Gamma",
     .caption = "&Коррекция световых характеристик",
     .handler = "GammaClick",
     .windowOrder = 2,
     .dialog = dialogInstance<TDialoga6, &Dialoga6>(),
     .regionEnd = RegionEnd::Excluded,
     .hidesTitlePicture = false,
     .prepare =
         [](TRegionDialog& dialog, RunWindow& window) {
             window.GammaPercent = shown<TDialoga6>(dialog).GammaPercent;
             return rowsOf(BrightnessCorrection(window.GammaPercent));
         }},
    {.menuItem = "Dynamic",
     .caption = "&Увеличение контраста",
     .handler = "DynamicClick",
     .windowOrder = 5,
     .dialog = dialogInstance<TDialoga1, &Dialoga1>(),
     .regionEnd = RegionEnd::Excluded,
     .hidesTitlePicture = false,
     .prepare =
         [](TRegionDialog& dialog, RunWindow& window) {
             window.DynamicRangeStart = shown<TDialoga1>(dialog).DynamicRangeStart;
             window.DynamicRangeEnd = shown<TDialoga1>(dialog).DynamicRangeEnd;
             return rowsOf(ContrastEnhancement(window.DynamicRangeStart, window.DynamicRangeEnd));
         }},
    {.menuItem = "Contour",
     .caption = "&Подчеркивание границ",
     .handler = "ContourClick",
     .windowOrder = 6,
     .dialog = dialogInstance<TDialoga2, &Dialoga2>(),
     .regionEnd = RegionEnd::Included,
     .hidesTitlePicture = true,
     .prepare = [](TRegionDialog& dialog,
                   RunWindow&) { return rowsOf(EdgeEmphasis(shown<TDialoga2>(dialog).EmphasisPercent)); }},
    {.menuItem = "MED",
     .caption = "&Медианная фильтрация",
     .handler = "MEDClick",
     .windowOrder = 9,
     .dialog = dialogInstance<TDialoga2F, &Dialoga2F>(),
     .regionEnd = RegionEnd::Excluded,
     .hidesTitlePicture = true,
     .prepare = [](TRegionDialog& dialog,
                   RunWindow&) { return rowsOf(MedianFilter(shown<TDialoga2F>(dialog).WindowSize)); }},
    {.menuItem = "Quant",
     .caption = "К&вантование изображения",
     .handler = "QuantClick",
     .windowOrder = 10,
     .dialog = dialogInstance<TDialoga8, &Dialoga8>(),
     .regionEnd = RegionEnd::Excluded,
     .hidesTitlePicture = false,
     .prepare = [](TRegionDialog& dialog,
                   RunWindow&) { return rowsOf(BrightnessQuantization(shown<TDialoga8>(dialog).LevelCount)); }},
};

}  // namespace

std::span<const Operation> operations() { return kOperations; }

const Operation& operationHandledBy(const char* handler)
{
    const auto found = std::find_if(std::begin(kOperations), std::end(kOperations),
                                    [handler](const Operation& o) { return std::strcmp(o.handler, handler) == 0; });
    if (found == std::end(kOperations))
        throw std::logic_error(std::string("no operation is run by the handler ") + handler);
    return *found;
}

}  // namespace processing
