#include "PagePicture.h"

#include "toolkit/Error.h"
#include "toolkit/ResourcePicture.h"

#include <utility>

namespace reference {

void showPagePicture(toolkit::TImage& view, const QString& resource)
{
    toolkit::Bitmap picture = toolkit::resourcePicture(resource);
    if (picture.isEmpty())
        throw toolkit::Error(QStringLiteral("Нет изображения страницы %1").arg(resource));
    view.setPicture(std::move(picture));
    // The page reaches from its top-left corner to the far corner of the
    // view; a part of the view above or left of the page is not shown.
    const QRect extent = view.geometry();
    view.parentWidget()->resize(extent.right() + 1, extent.bottom() + 1);
}

}  // namespace reference
