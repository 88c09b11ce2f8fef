#pragma once

#include "ui_UAbout.h"

#include "toolkit/Form.h"

// The about window: the courses the package serves.
class TAbout : public toolkit::TForm, public Ui::TAbout {
    Q_OBJECT

public:
    explicit TAbout(QWidget* parent = nullptr);
};

extern TAbout* About;
