#pragma once

#include "ui_Task1.h"

#include "PageFit.h"

#include "toolkit/Form.h"

#include <optional>

// The assignment: the order of work and the contents of the report, one
// typeset page in a scroll box that keeps its position between showings.
class TTaskBox : public toolkit::TForm, private Ui::TTaskBox {
    Q_OBJECT

public:
    explicit TTaskBox(QWidget* parent = nullptr);

protected:
    void fitInto(QSize room) override;

private:
    std::optional<reference::PageFit> fit_;
};

extern TTaskBox* TaskBox;
