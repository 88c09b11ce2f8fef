#pragma once

#include "ui_Task1.h"

#include "PageWindow.h"

// The assignment: the order of work and the contents of the report.
class TTaskBox : public reference::PageWindowOf<Ui::TTaskBox> {
    Q_OBJECT

public:
    explicit TTaskBox(QWidget* parent = nullptr);
};

extern TTaskBox* TaskBox;
