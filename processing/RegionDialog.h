#pragma once

#include "ui_RegionDialog.h"

#include "processing/rules/Region.h"
#include "toolkit/Form.h"
#include "toolkit/ScrollBar.h"

#include <cstdint>
#include <optional>

namespace processing {

// The family of the five region dialogs: the same window with four region
// scroll bars and one parameter bar (two for contrast enhancement), each value
// shown in a framed value box and kept in an integer member. A dialog is
// created once and only hidden when closed, so it opens with the values it
// was left with; its members change only when a bar moves.
class TRegionDialog : public toolkit::TForm, public Ui::TRegionDialog {
    Q_OBJECT

public:
    // The Region, mirroring ScrollBar1..ScrollBar4. Nothing keeps the bounds
    // in order.
    std::int32_t FirstRow = 0;
    std::int32_t LastRow = 0;
    std::int32_t FirstElement = 0;
    std::int32_t LastElement = 0;

    processing::Region region() const { return {FirstRow, LastRow, FirstElement, LastElement}; }

    void ScrollBar1Change(QObject* Sender);
    void ScrollBar2Change(QObject* Sender);
    void ScrollBar3Change(QObject* Sender);
    void ScrollBar4Change(QObject* Sender);

    // A parameter line: its caption above, its bar's range and design position.
    struct ParameterLine {
        const char* caption;
        int minimum;
        int maximum;
        int designPosition;
    };
    // What sets one dialog of the family apart from the others.
    struct Design {
        int clientHeight;
        int startRowMaximum;
        int startElementMaximum;
        int bevelTop;
        int buttonsTop;
        ParameterLine parameter;
        std::optional<ParameterLine> secondParameter;
    };

protected:
    // Builds the window from the shared design and the dialog's own values,
    // then sets the region bars to rows 0..551 and elements 0..720.
    TRegionDialog(const Design& design, QWidget* parent);

    // Runs the handler every time the bar's position changes, whether moved by
    // the student or set from code to a new position.
    template <typename Dialog>
    void whenMoved(toolkit::TScrollBar* bar, void (Dialog::*handler)(QObject*))
    {
        auto* dialog = static_cast<Dialog*>(this);
        connect(bar, &toolkit::TScrollBar::change, this, [dialog, bar, handler] { (dialog->*handler)(bar); });
    }

    // A value held in hundredths as the value boxes show it: the shortest
    // decimal form with the user's decimal separator (1, 1.5, 0.02).
    static QString hundredthsText(int hundredths);

private:
    void applyDesign(const Design& design);
    static void showParameterLine(const ParameterLine& line, QLabel* caption, toolkit::TScrollBar* bar);
};

}  // namespace processing
