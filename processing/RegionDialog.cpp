#include "RegionDialog.h"

#include <QLocale>

namespace processing {

namespace {

constexpr int kClientWidth = 448;
constexpr int kBevelLeft = 8;
constexpr int kBevelWidth = 433;
constexpr int kBevelToButtons = 12;
constexpr int kOkLeft = 95;
constexpr int kCancelLeft = 287;

}  // namespace

TRegionDialog::TRegionDialog(const Design& design, QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    applyDesign(design);
    connect(OKBtn, &QPushButton::clicked, this, &TRegionDialog::closeWithOk);
    connect(CancelBtn, &QPushButton::clicked, this, &TRegionDialog::closeWithCancel);

    whenMoved(ScrollBar1, &TRegionDialog::ScrollBar1Change);
    whenMoved(ScrollBar2, &TRegionDialog::ScrollBar2Change);
    whenMoved(ScrollBar3, &TRegionDialog::ScrollBar3Change);
    whenMoved(ScrollBar4, &TRegionDialog::ScrollBar4Change);
    ScrollBar1->setPosition(0);
    ScrollBar2->setPosition(551);
    ScrollBar3->setPosition(0);
    ScrollBar4->setPosition(720);
}

void TRegionDialog::applyDesign(const Design& design)
{
    setFixedDialogBorder(kClientWidth, design.clientHeight);
    ScrollBar1->setMaximum(design.startRowMaximum);
    ScrollBar3->setMaximum(design.startElementMaximum);
    Bevel1->setGeometry(kBevelLeft, design.bevelTop, kBevelWidth,
                        design.buttonsTop - kBevelToButtons - design.bevelTop);
    OKBtn->move(kOkLeft, design.buttonsTop);
    CancelBtn->move(kCancelLeft, design.buttonsTop);

    showParameterLine(design.parameter, Label11, ScrollBar5);
    if (design.secondParameter) {
        showParameterLine(*design.secondParameter, Label13, ScrollBar6);
    } else {
        Label13->hide();
        Label12->hide();
        ScrollBar6->hide();
    }
}

void TRegionDialog::showParameterLine(const ParameterLine& line, QLabel* caption, toolkit::TScrollBar* bar)
{
    caption->setText(QString::fromUtf8(line.caption));
    bar->setRange(line.minimum, line.maximum);
    bar->setPosition(line.designPosition);
}

QString TRegionDialog::hundredthsText(int hundredths)
{
    return QLocale().toString(hundredths / 100.0, 'g', QLocale::FloatingPointShortest);
}

void TRegionDialog::ScrollBar1Change(QObject*)
{
    FirstRow = ScrollBar1->position();
    Label2->setText(QString::number(FirstRow));
}

void TRegionDialog::ScrollBar2Change(QObject*)
{
    LastRow = ScrollBar2->position();
    Label3->setText(QString::number(LastRow));
}

void TRegionDialog::ScrollBar3Change(QObject*)
{
    FirstElement = ScrollBar3->position();
    Label4->setText(QString::number(FirstElement));
}

void TRegionDialog::ScrollBar4Change(QObject*)
{
    LastElement = ScrollBar4->position();
    Label5->setText(QString::number(LastElement));
}

}  // namespace processing
