#include "Dialogc2F.h"

namespace processing {

TDialoga2F* Dialoga2F = nullptr;

namespace {

const TRegionDialog::Design kDialoga2FDesign{
    .clientHeight = 248,
    .startRowMaximum = 480,
    .startElementMaximum = 640,
    .bevelTop = 32,
    .buttonsTop = 214,
    .parameter = {"Число отсчетов в крестообразном окне", 0, 4, 1},
    .secondParameter = std::nullopt,
};

}  // namespace

TDialoga2F::TDialoga2F(QWidget* parent) : TRegionDialog(kDialoga2FDesign, parent)
{
    whenMoved(ScrollBar5, &TDialoga2F::ScrollBar5Change);
    ScrollBar5->setPosition(2);
}

void TDialoga2F::ScrollBar5Change(QObject*)
{
    WindowSize = 2 * ScrollBar5->position() + 1;
    Label10->setText(QString::number(WindowSize));
}

}  // namespace processing
