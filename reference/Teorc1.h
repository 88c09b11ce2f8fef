#pragma once

#include "ui_Teorc1.h"

#include "PageWindow.h"

// The theory of the laboratory work.
class TTeorybox : public reference::PageWindowOf<Ui::TTeorybox> {
    Q_OBJECT

public:
    explicit TTeorybox(QWidget* parent = nullptr);
};

extern TTeorybox* Teorybox;
