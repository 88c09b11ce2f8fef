#include "PageFit.h"

#include <QScrollArea>

#include <algorithm>

namespace reference {

PageLayout fitPageLayout(const PageLayout& design, QSize room)
{
    const QSize smallest = design.client - design.scrollBox.size() + QSize(kSmallestScrollBox, kSmallestScrollBox);
    const QSize client = design.client.boundedTo(room).expandedTo(smallest.boundedTo(design.client));
    const QSize given = design.client - client;
    return {client, QRect(design.scrollBox.topLeft(), design.scrollBox.size() - given),
            design.button - QPoint(given.width() / 2, given.height())};
}

PageFit::PageFit(toolkit::TForm& window, QScrollArea& box, QWidget& button)
    : window_(window), box_(box), button_(button), design_{window.size(), box.geometry(), button.pos()}
{}

void PageFit::fitInto(QSize room) const
{
    const PageLayout fitted = fitPageLayout(design_, room);
    window_.setFixedDialogBorder(fitted.client.width(), fitted.client.height());
    box_.setGeometry(fitted.scrollBox);
    button_.move(fitted.button);
}

}  // namespace reference
