#pragma once

#include "RegionDialog.h"

namespace processing {

// The region dialog of the median filtering: the region and the side of the
// cross-shaped window, 1, 3, 5, 7 or 9.
class TDialoga2F : public TRegionDialog {
    Q_OBJECT

public:
    explicit TDialoga2F(QWidget* parent = nullptr);

    std::int32_t WindowSize = 0;

    void ScrollBar5Change(QObject* Sender);
};

extern TDialoga2F* Dialoga2F;

}  // namespace processing
