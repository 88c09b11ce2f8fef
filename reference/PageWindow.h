#pragma once

#include "PageFit.h"

#include "toolkit/Form.h"
#include "toolkit/Image.h"

#include <QPushButton>
#include <QScrollArea>
#include <QString>

#include <optional>

namespace reference {

// A window that shows one typeset page in a scroll box and closes on its OK
// button: the theory and the assignment. The window is only hidden when
// closed, so the page keeps its scroll position between showings; the page
// reads with the keyboard and the wheel as a document does, and the window
// keeps within the screen's work area.
class PageWindow : public toolkit::TForm {
    Q_OBJECT

protected:
    using toolkit::TForm::TForm;

    // Once the design's controls exist: the page in its view, in the scroll
    // box, and the button that closes the window.
    void showPage(const QString& page, toolkit::TImage& view, QScrollArea& box, QPushButton& ok);

    void fitInto(QSize room) override;

private:
    std::optional<PageFit> fit_;
};

// A page window built from its own design, which names the same three
// controls: Image1 in ScrollBox1, and OKButton.
template <typename Design>
class PageWindowOf : public PageWindow, private Design {
protected:
    PageWindowOf(const QString& page, QWidget* parent) : PageWindow(parent)
    {
        this->setupUi(this);
        showPage(page, *this->Image1, *this->ScrollBox1, *this->OKButton);
    }
};

}  // namespace reference
