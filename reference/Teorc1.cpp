#include "Teorc1.h"

#include "PagePicture.h"

TTeorybox* Teorybox = nullptr;

TTeorybox::TTeorybox(QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    setFixedDialogBorder();
    reference::showPagePicture(*Image1, QStringLiteral(":/assets/theory.bmp"));
    connect(OKButton, &QPushButton::clicked, this, &TTeorybox::closeWithOk);
}
