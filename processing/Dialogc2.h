#pragma once

#include "RegionDialog.h"

namespace processing {

// The region dialog of the edge emphasis: the region and the emphasis
// coefficient, in hundredths.
class TDialoga2 : public TRegionDialog {
    Q_OBJECT

public:
    explicit TDialoga2(QWidget* parent = nullptr);

    std::int32_t EmphasisPercent = 0;

    void ScrollBar5Change(QObject* Sender);
};

extern TDialoga2* Dialoga2;

}  // namespace processing
