#include "PageWindow.h"

#include "PagePicture.h"
#include "PageScrolling.h"

namespace reference {

void PageWindow::showPage(const QString& page, toolkit::TImage& view, QScrollArea& box, QPushButton& ok)
{
    setFixedDialogBorder();
    showPagePicture(view, page);
    scrollPageLikeADocument(*this, box);
    fit_.emplace(*this, box, ok);
    connect(&ok, &QPushButton::clicked, this, &PageWindow::closeWithOk);
}

void PageWindow::fitInto(QSize room) { fit_->fitInto(room); }

}  // namespace reference
