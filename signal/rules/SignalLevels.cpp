#include "SignalLevels.h"

namespace line_signal {

int channelValue(SignalChannel channel, toolkit::TColor colour)
{
    switch (channel) {
    case SignalChannel::red: return toolkit::redOf(colour);
    case SignalChannel::green: return toolkit::greenOf(colour);
    case SignalChannel::blue: return toolkit::blueOf(colour);
    case SignalChannel::luminance: break;
    }
    return Luminance(toolkit::redOf(colour), toolkit::greenOf(colour), toolkit::blueOf(colour));
}

}  // namespace line_signal
