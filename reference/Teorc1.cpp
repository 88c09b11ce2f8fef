#include "Teorc1.h"

#include "PagePicture.h"
#include "PageScrolling.h"

TTeorybox* Teorybox = nullptr;

TTeorybox::TTeorybox(QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    setFixedDialogBorder();
    reference::showPagePicture(*Image1, QStringLiteral(":/assets/theory.bmp"));
    reference::scrollPageLikeADocument(*this, *ScrollBox1);
    connect(OKButton, &QPushButton::clicked, this, &TTeorybox::closeWithOk);
}
