#pragma once

#include <cstdint>

namespace toolkit::input {

inline constexpr std::int64_t kLargestSide = 16384;
inline constexpr std::int64_t kLargestDecodedBytes = 256LL * 1024 * 1024;
// A file larger than the largest decoded picture is not a picture we open.
inline constexpr std::int64_t kLargestFileBytes = kLargestDecodedBytes;

// Refuses, before anything is allocated, a picture whose declared size is
// beyond what the workbench opens: a side over 16384 pixels, or more than
// 256 MB once decoded into bitmap words. Throws toolkit::Error.
void ensurePictureFits(std::int64_t width, std::int64_t height);

}  // namespace toolkit::input
