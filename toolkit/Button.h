#pragma once

#include <QPushButton>

namespace toolkit {

// A push button that shows the keyboard focus by the style's focus frame
// round its caption. The style marks a default button as it marks a focused
// one, so a window whose only button is its default one would otherwise
// change not a pixel when Tab brings the focus to it.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace toolkit
