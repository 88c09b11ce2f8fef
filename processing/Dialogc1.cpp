#include "Dialogc1.h"

namespace processing {

TDialoga1* Dialoga1 = nullptr;

namespace {

const TRegionDialog::Design kDialoga1Design{
    .clientHeight = 302,
    .startRowMaximum = 480,
    .startElementMaximum = 640,
    .bevelTop = 32,
    .buttonsTop = 268,
    .parameter = {"Начало динамического диапазона", 0, 255, 1},
    .secondParameter = TRegionDialog::ParameterLine{"Конец динамического диапазона", 0, 255, 255},
};

}  // namespace

TDialoga1::TDialoga1(QWidget* parent) : TRegionDialog(kDialoga1Design, parent)
{
    whenMoved(ScrollBar5, &TDialoga1::ScrollBar5Change);
    whenMoved(ScrollBar6, &TDialoga1::ScrollBar6Change);
    DynamicRangeEnd = 255;
    DynamicRangeStart = 1;
    Label10->setText(QString::number(DynamicRangeStart));
    Label12->setText(QString::number(DynamicRangeEnd));
    ScrollBar5->setPosition(DynamicRangeStart);
    ScrollBar6->setPosition(DynamicRangeEnd);
}

void TDialoga1::ScrollBar5Change(QObject*)
{
    DynamicRangeStart = ScrollBar5->position();
    if (DynamicRangeStart >= DynamicRangeEnd)
        DynamicRangeStart = DynamicRangeEnd - 1;
    // Pulling the bar back runs this handler once more, which then finds the
    // start in order and changes nothing.
    ScrollBar5->setPosition(DynamicRangeStart);
    Label10->setText(QString::number(DynamicRangeStart));
}

void TDialoga1::ScrollBar6Change(QObject*)
{
    DynamicRangeEnd = ScrollBar6->position();
    if (DynamicRangeEnd <= DynamicRangeStart)
        DynamicRangeEnd = DynamicRangeStart + 1;
    ScrollBar6->setPosition(DynamicRangeEnd);
    Label12->setText(QString::number(DynamicRangeEnd));
}

}  // namespace processing
