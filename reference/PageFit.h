#pragma once

#include "toolkit/Form.h"

#include <QRect>

class QScrollArea;

namespace reference {

// Where a page window's parts lie: its client size, its scroll box and its
// button.
struct PageLayout {
    QSize client;
    QRect scrollBox;
    QPoint button;

    bool operator==(const PageLayout&) const = default;
};

// The layout of a page window within `room`. A window that fits keeps its
// design; one that does not gives up only what lies outside the room, all of
// it taken from the scroll box, whose page then scrolls a little more, and
// the button keeps its distance from the bottom and from the middle. The
// scroll box never shrinks below kSmallestScrollBox, however small the room.
PageLayout fitPageLayout(const PageLayout& design, QSize room);

inline constexpr int kSmallestScrollBox = 120;

// Keeps a page window within the screen's work area: it holds the window's
// design as it stands when made, and lays the window out again for the room
// of every showing.
class PageFit {
public:
    PageFit(toolkit::TForm& window, QScrollArea& box, QWidget& button);

    void fitInto(QSize room) const;

private:
    toolkit::TForm& window_;
    QScrollArea& box_;
    QWidget& button_;
    PageLayout design_;
};

}  // namespace reference
