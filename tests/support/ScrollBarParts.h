#pragma once

#include <QRect>
#include <QStyle>

class QScrollBar;

namespace testing_support {

// Where a part of a scroll bar (an arrow, the track on either side, the
// thumb) is drawn now, in the bar's own coordinates, for clicks and drags.
QRect scrollBarPart(const QScrollBar& bar, QStyle::SubControl part);

}  // namespace testing_support
