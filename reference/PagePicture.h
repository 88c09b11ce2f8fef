#pragma once

#include "toolkit/Image.h"

#include <QString>

namespace reference {

// Loads a page picture from the resources into a view that sits on the page
// of a scroll box, and sizes that page to the picture's extent so that the
// scroll bars reach all of it.
void showPagePicture(toolkit::TImage& view, const QString& resource);

}  // namespace reference
