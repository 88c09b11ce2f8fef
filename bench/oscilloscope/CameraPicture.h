#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace oscilloscope_bench {

// A frame as a camera gives it: smooth colour gradients under noise of about
// 3.7 levels, so that neighbouring pixels often share a value, as they do in
// the recordings the workbench measures. 0x00BBGGRR words with the top byte
// set, as a bitmap holds them.
struct CameraPicture {
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 576;

    CameraPicture() : words(static_cast<std::size_t>(kWidth) * kHeight)
    {
        std::mt19937 random(42);
        std::normal_distribution<double> noise(0, 3.7);
        const auto channel = [&](double level) {
            const int value = static_cast<int>(level + noise(random));
            return static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
        };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                words[static_cast<std::size_t>(y * kWidth + x)] = 0xFF000000u | channel(255.0 * x / kWidth) |
                                                                  channel(40 + 160.0 * y / kHeight) << 8 |
                                                                  channel(128 + 100.0 * (x - y) / kWidth) << 16;
    }

    std::vector<std::uint32_t> words;
};

}  // namespace oscilloscope_bench
