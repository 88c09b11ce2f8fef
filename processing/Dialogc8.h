#pragma once

#include "RegionDialog.h"

namespace processing {

// The region dialog of the brightness quantization: the region and the
// number of levels, a power of two from 2 to 256. Its start bars reach the
// picture's last row and element, those of the other dialogs stop short.
class TDialoga8 : public TRegionDialog {
    Q_OBJECT

public:
    explicit TDialoga8(QWidget* parent = nullptr);

    std::int32_t LevelCount = 0;

    void ScrollBar5Change(QObject* Sender);
};

extern TDialoga8* Dialoga8;

}  // namespace processing
