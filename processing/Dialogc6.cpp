#include "Dialogc6.h"

namespace processing {

TDialoga6* Dialoga6 = nullptr;

namespace {

const TRegionDialog::Design kDialoga6Design{
    .clientHeight = 252,
    .startRowMaximum = 480,
    .startElementMaximum = 640,
    .bevelTop = 32,
    .buttonsTop = 220,
    .parameter = {"Гамма", 1, 400, 100},
    .secondParameter = std::nullopt,
};

}  // namespace

TDialoga6::TDialoga6(QWidget* parent) : TRegionDialog(kDialoga6Design, parent)
{
    whenMoved(ScrollBar5, &TDialoga6::ScrollBar5Change);
    ScrollBar5->setPosition(100);
    Label10->setText(hundredthsText(100));
    GammaPercent = 100;
}

void TDialoga6::ScrollBar5Change(QObject*)
{
    GammaPercent = ScrollBar5->position();
    Label10->setText(hundredthsText(GammaPercent));
}

}  // namespace processing
