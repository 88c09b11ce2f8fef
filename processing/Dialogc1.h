#pragma once

#include "RegionDialog.h"

namespace processing {

// The region dialog of the contrast enhancement: the region and the dynamic
// range, whose start the two bars keep below its end at all times.
class TDialoga1 : public TRegionDialog {
    Q_OBJECT

public:
    explicit TDialoga1(QWidget* parent = nullptr);

    std::int32_t DynamicRangeStart = 0;
    std::int32_t DynamicRangeEnd = 0;

    void ScrollBar5Change(QObject* Sender);
    void ScrollBar6Change(QObject* Sender);
};

extern TDialoga1* Dialoga1;

}  // namespace processing
