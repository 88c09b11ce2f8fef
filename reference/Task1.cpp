#include "Task1.h"

#include "PagePicture.h"

TTaskBox* TaskBox = nullptr;

TTaskBox::TTaskBox(QWidget* parent) : toolkit::TForm(parent)
{
    setupUi(this);
    setFixedDialogBorder();
    reference::showPagePicture(*Image1, QStringLiteral(":/assets/task.bmp"));
    connect(OKButton, &QPushButton::clicked, this, &TTaskBox::closeWithOk);
}
