#include "WindowReadings.h"

#include "app/MonitorP1.h"

namespace linesignal {

SignalChannel chosenChannel(const TMonitor2& window)
{
    if (window.RadioButton2->isChecked())
        return SignalChannel::red;
    if (window.RadioButton3->isChecked())
        return SignalChannel::green;
    if (window.RadioButton4->isChecked())
        return SignalChannel::blue;
    return SignalChannel::luminance;
}

}  // namespace linesignal
