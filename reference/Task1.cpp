#include "Task1.h"

#include "assets/Pictures.h"

TTaskBox* TaskBox = nullptr;

TTaskBox::TTaskBox(QWidget* parent) : PageWindowOf(assets::taskPage, parent) {}
