#include "Dialogc8.h"

namespace processing {

TDialoga8* Dialoga8 = nullptr;

namespace {

const TRegionDialog::Design kDialoga8Design{
    .clientHeight = 249,
    .startRowMaximum = 551,
    .startElementMaximum = 720,
    .bevelTop = 33,
    .buttonsTop = 214,
    .parameter = {"Число уровней квантования", 1, 8, 2},
    .secondParameter = std::nullopt,
};

}  // namespace

TDialoga8::TDialoga8(QWidget* parent) : TRegionDialog(kDialoga8Design, parent)
{
    whenMoved(ScrollBar5, &TDialoga8::ScrollBar5Change);
    ScrollBar5->setPosition(8);
}

void TDialoga8::ScrollBar5Change(QObject*)
{
    LevelCount = 1;
    for (int doubling = 0; doubling < ScrollBar5->position(); ++doubling)
        LevelCount *= 2;
    Label10->setText(QString::number(LevelCount));
}

}  // namespace processing
