#pragma once

#include "RegionDialog.h"

namespace processing {

// The region dialog of the brightness characteristic correction: the region
// and the gamma, in hundredths.
class TDialoga6 : public TRegionDialog {
    Q_OBJECT

public:
    explicit TDialoga6(QWidget* parent = nullptr);

    std::int32_t GammaPercent = 0;

    void ScrollBar5Change(QObject* Sender);
};

extern TDialoga6* Dialoga6;

}  // namespace processing
