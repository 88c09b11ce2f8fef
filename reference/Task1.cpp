#include "Task1.h"

#include "PagePicture.h"
#include "PageScrolling.h"

#include "assets/Pictures.h"

TTaskBox* TaskBox = nullptr;

TTaskBox::TTaskBox(QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    setFixedDialogBorder();
    reference::showPagePicture(*Image1, assets::taskPage);
    reference::scrollPageLikeADocument(*this, *ScrollBox1);
    fit_.emplace(*this, *ScrollBox1, *OKButton);
    connect(OKButton, &QPushButton::clicked, this, &TTaskBox::closeWithOk);
}

void TTaskBox::fitInto(QSize room) { fit_->fitInto(room); }
