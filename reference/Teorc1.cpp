#include "Teorc1.h"

#include "PagePicture.h"
#include "PageScrolling.h"

#include "assets/Pictures.h"

TTeorybox* Teorybox = nullptr;

TTeorybox::TTeorybox(QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    setFixedDialogBorder();
    reference::showPagePicture(*Image1, assets::theoryPage);
    reference::scrollPageLikeADocument(*this, *ScrollBox1);
    fit_.emplace(*this, *ScrollBox1, *OKButton);
    connect(OKButton, &QPushButton::clicked, this, &TTeorybox::closeWithOk);
}

void TTeorybox::fitInto(QSize room) { fit_->fitInto(room); }
