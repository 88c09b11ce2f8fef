#include "BrightnessCorrection.h"

#include <algorithm>
#include <cmath>

namespace processing {

BrightnessCorrection::Table BrightnessCorrection::brightnessTable(int gammaPercent)
{
    const float gamma = static_cast<float>(gammaPercent * 0.01);
    const double lnFullScale = std::log(255.0);
    Table table{};
    for (int level = 1; level < 256; ++level)
        table[static_cast<std::size_t>(level)] =
            static_cast<float>(255.0 * std::exp((std::log(static_cast<double>(level)) - lnFullScale) * gamma));
    return table;
}

BrightnessCorrection::BrightnessCorrection(int gammaPercent)
{
    const Table table = brightnessTable(gammaPercent);
    // Limiting to 0..255 and truncating depend on the channel value alone,
    // so they are done here once per value instead of once per pixel.
    mapEveryValueBy([&table](int value) {
        const float level = std::clamp(table[static_cast<std::size_t>(value)], 0.0f, 255.0f);
        return static_cast<int>(level);
    });
}

}  // namespace processing
