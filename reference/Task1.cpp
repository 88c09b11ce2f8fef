#include "Task1.h"

#include "PagePicture.h"
#include "PageScrolling.h"

TTaskBox* TaskBox = nullptr;

TTaskBox::TTaskBox(QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    setFixedDialogBorder();
    reference::showPagePicture(*Image1, QStringLiteral(":/assets/task.bmp"));
    reference::scrollPageLikeADocument(*this, *ScrollBox1);
    connect(OKButton, &QPushButton::clicked, this, &TTaskBox::closeWithOk);
}
