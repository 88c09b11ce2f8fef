#pragma once

#include "RowPlanes.h"

#include "toolkit/Image.h"

#include <cstdint>

// The black line a selection draws over one row of both picture views, and
// what it takes to give that row its true colours back.
namespace line_signal {

// The line selector's position after opening a picture or a run, and the row
// the marker is forgotten at then: the last row it can select.
constexpr int kSelectorRest = RowPlanes::kRows;

// The two views a marker lies in; each names the row planes that keep the
// colours its marker covers.
enum class MarkedView { source = RowPlanes::kSourcePlanes, processed = RowPlanes::kProcessedPlanes };

class LineMarker {
public:
    // The row is the window's own field, which the marker keeps up to date.
    LineMarker(std::int32_t& markedRow, RowPlanes& planes) : markedRow_(markedRow), planes_(planes) {}

    // Saves the row's true colours in both views, all 720 columns, into the
    // planes, then draws the marker over the traced columns of both.
    void drawOver(int row, toolkit::Bitmap& source, toolkit::Bitmap& processed);
    // Writes the saved colours of the marked row back over the marker in a
    // view, if that view's picture still carries it.
    void restoreIn(toolkit::TImage& view, MarkedView which);
    // The picture a view holds, without the marker: what is saved or copied
    // of it. If the view carries the marker, the copy has the marked row's
    // true colours; the view keeps showing its marker.
    toolkit::Bitmap unmarked(const toolkit::Bitmap& picture, MarkedView which) const;
    // Whether a view's picture still carries the marker.
    bool carries(MarkedView which) const { return which == MarkedView::source ? inSource_ : inProcessed_; }
    // A view's picture was drawn over (a frame capture) and took its marker
    // with it: a later restore leaves that view alone.
    void coveredIn(MarkedView which);
    // No view carries a marker any more, and the marked row moves to the row
    // given (above every picture after an opening, 551 after a run), so a
    // later restore writes nothing, also in a picture taller than 551 rows.
    void forget(int markedRow);

private:
    bool& carried(MarkedView which) { return which == MarkedView::source ? inSource_ : inProcessed_; }
    void writeTrueColours(toolkit::Bitmap& picture, MarkedView which) const;

    std::int32_t& markedRow_;
    RowPlanes& planes_;
    bool inSource_ = false;
    bool inProcessed_ = false;
};

}  // namespace line_signal
