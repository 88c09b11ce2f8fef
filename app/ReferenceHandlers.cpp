#include "MonitorP1.h"

// The theory, assignment, colloquium and about windows, opened from the menu.
// The callers never look at the modal result.

void TMonitor2::TheoryClick(QObject*) {}

void TMonitor2::KollokmmClick(QObject*)
{
    Panel1->hide();
    Panel2->hide();
}

void TMonitor2::TaskClick(QObject*) {}

void TMonitor2::AbouttClick(QObject*)
{
    Panel1->hide();
    Panel2->hide();
}
