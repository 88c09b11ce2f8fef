#pragma once

class QScrollArea;
class QWidget;

namespace reference {

// Lets a page window's scroll box be read with the keyboard and the wheel as
// a document is: Up and Down by a line of text, PageUp and PageDown by a
// screenful, Home and End to either end, whichever control has the focus.
void scrollPageLikeADocument(QWidget& window, QScrollArea& box);

}  // namespace reference
