#include "UAbout.h"

TAbout* About = nullptr;

TAbout::TAbout(QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    setFixedDialogBorder();
    connect(Button1, &QPushButton::clicked, this, &TAbout::closeWithOk);
}
