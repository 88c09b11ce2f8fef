#include "Dialogc2.h"

namespace processing {

TDialoga2* Dialoga2 = nullptr;

namespace {

const TRegionDialog::Design kDialoga2Design{
    .clientHeight = 251,
    .startRowMaximum = 480,
    .startElementMaximum = 640,
    .bevelTop = 32,
    .buttonsTop = 216,
    .parameter = {"Коэффициент подчеркивания границ", 1, 200, 1},
    .secondParameter = std::nullopt,
};

}  // namespace

TDialoga2::TDialoga2(QWidget* parent) : TRegionDialog(kDialoga2Design, parent)
{
    whenMoved(ScrollBar5, &TDialoga2::ScrollBar5Change);
    ScrollBar5->setPosition(2);
}

void TDialoga2::ScrollBar5Change(QObject*)
{
    EmphasisPercent = ScrollBar5->position();
    Label10->setText(hundredthsText(EmphasisPercent));
}

}  // namespace processing
