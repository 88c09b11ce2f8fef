#include "MonitorP1.h"

#include "colloquium/Kollokmc.h"
#include "reference/Task1.h"
#include "reference/Teorc1.h"
#include "reference/UAbout.h"

// The theory, assignment, colloquium and about windows, opened from the menu.
// The callers never look at the modal result.

void TMonitor2::TheoryClick(QObject*) { Teorybox->ShowModal(); }

void TMonitor2::KollokmmClick(QObject*)
{
    Panel1->hide();
    Panel2->hide();
    KollokmBox->ShowModal();
}

void TMonitor2::TaskClick(QObject*) { TaskBox->ShowModal(); }

void TMonitor2::AbouttClick(QObject*)
{
    Panel1->hide();
    Panel2->hide();
    About->ShowModal();
}
