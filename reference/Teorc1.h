#pragma once

#include "ui_Teorc1.h"

#include "PageFit.h"

#include "toolkit/Form.h"

#include <optional>

// The theory of the laboratory work: one typeset page in a scroll box. The
// window is only hidden when closed, so the page keeps its scroll position.
class TTeorybox : public toolkit::TForm, private Ui::TTeorybox {
    Q_OBJECT

public:
    explicit TTeorybox(QWidget* parent = nullptr);

protected:
    void fitInto(QSize room) override;

private:
    std::optional<reference::PageFit> fit_;
};

extern TTeorybox* Teorybox;
