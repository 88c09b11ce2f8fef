#pragma once

#include <QLabel>
#include <QStringList>

namespace reference {

// A word-wrapped plain-text label whose runs of blanks are part of the
// layout: a line may break inside a run, and the blanks left over indent the
// next line. A designed text relies on this to indent both lines of a name
// that is too long for one.
class BlankWrappingLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The text as it is broken into lines at the label's width.
    QStringList wrappedLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace reference
